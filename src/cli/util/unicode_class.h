#pragma once
// Unicode properties the output needs, answered by ICU.

namespace qcli::util {

// Member of the Unicode White_Space set.
bool is_white_space(char32_t c);

// Terminal columns one code point takes: 0 for controls, combining marks and format characters,
// 2 for East Asian Wide and Fullwidth characters, 1 otherwise.
int code_point_width(char32_t c);

}  // namespace qcli::util
