/*
 * Turns an argument's long name or value name into its parse-result key by lowering ASCII capitals
 * and turning hyphens into underscores.
 */
#include "cli/args/field_binding.h"

namespace qcli::args::binding {

std::string field_id(std::string_view name) {
  std::string id;
  id.reserve(name.size());
  for (char c : name) {
    if (c == '-') {
      id += '_';
    } else if (c >= 'A' && c <= 'Z') {
      id += static_cast<char>(c - 'A' + 'a');
    } else {
      id += c;
    }
  }
  return id;
}

}  // namespace qcli::args::binding
