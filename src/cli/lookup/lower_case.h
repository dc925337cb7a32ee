#pragma once
// Unicode lower case of a whole text (full mappings, so one character may become several, and a
// final sigma takes its word-final form), answered by ICU.

#include <string>
#include <string_view>

namespace qcli::lookup {

// `text` must be UTF-8; an ill-formed sequence comes back as U+FFFD.
std::string unicode_lower(std::string_view text);

}  // namespace qcli::lookup
