/*
 * Walks the components from the right, dropping empty and "." ones, and returns a view into `path`
 * of the first one left.
 */
#include "cli/args/program_name.h"

#include "base/utf8.h"

namespace qcli::args {

std::optional<std::string_view> usage_name_from_program(std::string_view path) {
  while (!path.empty()) {
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view before =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    // e.g. "bin/qcli/" becomes "bin/qcli" and gives "qcli"; "/" leaves an empty path and so no
    // name.
    if (last.empty() || (last == "." && slash != std::string_view::npos)) {
      path = before;  // "a/" and "a/." name "a"
      continue;
    }
    if (last == "." || last == "..") return std::nullopt;
    if (!base::is_valid_utf8(last)) return std::nullopt;
    return last;
  }
  return std::nullopt;
}

}  // namespace qcli::args
