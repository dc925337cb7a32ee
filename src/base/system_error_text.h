#pragma once
// The system's own text for an errno value ("No space left on device"), as every message that
// names a system failure shows it.

#include <string>

namespace qcli::base {

// Thread-safe, unlike strerror; and it does not go through std::error_category, whose
// implementation classes the sanitizers' type checks cannot see into.
std::string system_error_text(int error);

}  // namespace qcli::base
