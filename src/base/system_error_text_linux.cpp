#include "base/system_error_text.h"

#include <string.h>

namespace qcli::base {

std::string system_error_text(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, in `buffer` or in a static table of its own.
  return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace qcli::base
