#pragma once
// Reading UTF-8 text one Unicode scalar value at a time, without allocating.

#include <cstddef>
#include <string_view>

namespace qcli::util {

// A byte that starts no well-formed sequence decodes to kInvalidBase + the byte: above every code
// point, so distinct bad bytes stay distinct and never pass for white space, digits or wide text.
inline constexpr char32_t kInvalidBase = 0x110000;

// The scalar value that starts at `pos` of `text` (which must be < text.size()); advances `pos`
// past it. Ill-formed input advances by one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos);

}  // namespace qcli::util
