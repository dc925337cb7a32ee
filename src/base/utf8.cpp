#include "base/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace qcli::base {

Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  auto i = static_cast<std::int64_t>(pos);
  UChar32 c = 0;
  // ICU's U8_NEXT stops after the maximal subpart of an ill-formed sequence.
  U8_NEXT(bytes, i, length, c);
  const auto read = static_cast<std::size_t>(i) - pos;
  if (c < 0) return {std::nullopt, read};
  return {static_cast<char32_t>(c), read};
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const Utf8Step step = decode_utf8(text, pos);
  if (!step.scalar) return kInvalidBase + static_cast<unsigned char>(text[pos++]);
  pos += step.length;
  return *step.scalar;
}

void append_utf8(std::string& out, char32_t scalar) {
  char units[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(units, length, static_cast<UChar32>(scalar));
  out.append(units, static_cast<std::size_t>(length));
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Utf8Step step = decode_utf8(bytes, pos);
    if (step.scalar) {
      out.append(bytes.substr(pos, step.length));
    } else {
      out += kReplacementCharacter;
    }
    pos += step.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = decode_utf8(text, pos);
    if (!step.scalar) return false;
    pos += step.length;
  }
  return true;
}

}  // namespace qcli::base
