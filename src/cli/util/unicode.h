#pragma once
// Unicode properties and case mapping, answered by ICU.

#include <string>
#include <string_view>

namespace qcli::util {

// Member of the Unicode White_Space set.
bool is_white_space(char32_t c);

// A character that changes how text around it is shown while showing nothing itself: general
// category Cf (bidirectional controls, zero-width space, byte order mark, tags...) and the line and
// paragraph separators, except the zero-width non-joiner and joiner, which ordinary text needs.
bool is_invisible_format(char32_t c);

// Terminal columns one code point takes: 0 for controls, combining marks and format characters,
// 2 for East Asian Wide and Fullwidth characters, 1 otherwise.
int code_point_width(char32_t c);

// Lower case of a whole text with full mappings, so one character may become several and a final
// sigma takes its word-final form. `text` must be UTF-8; an ill-formed sequence comes back as
// U+FFFD.
std::string unicode_lower(std::string_view text);

}  // namespace qcli::util
