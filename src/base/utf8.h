#pragma once
// Reading and writing UTF-8, one Unicode scalar value at a time, without allocating. Ill-formed
// input is told apart by the maximal subpart of a sequence, the unit U+FFFD replaces.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::base {

// The sequence that starts at a position: its scalar value, or none when the bytes are
// ill-formed; `length` counts the sequence's bytes, or those of the maximal subpart (at least 1).
struct Utf8Step {
  std::optional<char32_t> scalar;
  std::size_t length;
};

// The step at `pos` of `text`; `pos` must be < text.size().
Utf8Step decode_utf8(std::string_view text, std::size_t pos);

// A byte that starts no well-formed sequence decodes to kInvalidBase + the byte: above every code
// point, so distinct bad bytes stay distinct and never pass for white space, digits or wide text.
inline constexpr char32_t kInvalidBase = 0x110000;

// The scalar value at `pos` (which must be < text.size()); advances `pos` past it. An ill-formed
// sequence gives kInvalidBase + its first byte and advances by that one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Every `next_code_point` of `text` in order: one unit per scalar value or per ill-formed byte.
std::vector<char32_t> code_points(std::string_view text);

// Appends the encoding of `scalar`, which must be a Unicode scalar value.
void append_utf8(std::string& out, char32_t scalar);

// `bytes` with each maximal subpart of an ill-formed sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// The same for bytes the caller gives up: valid UTF-8, by far the common case, is handed back as it
// is, so a large response body is never held twice.
std::string decode_owned_utf8_lossy(std::string&& bytes);

bool is_valid_utf8(std::string_view text);

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Whether the byte at `pos` continues a sequence rather than starting one.
inline bool continues_code_point(std::string_view text, std::size_t pos) {
  return pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xc0) == 0x80;
}

}  // namespace qcli::base
