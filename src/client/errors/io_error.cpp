/*
 * Renders an IoError as its errno code and quoted message; the doubled brace is fmt's escape for a
 * literal one.
 */
#include "client/errors/io_error.h"

#include <iterator>

#include <fmt/format.h>

#include "base/quoted.h"

namespace qcli::client {

void io_error_debug(std::string& out, const IoError& error) {
  fmt::format_to(std::back_inserter(out), "Os {{ code: {}, message: ", error.code);
  base::append_quoted(out, error.message);
  out += " }";
}

}  // namespace qcli::client
