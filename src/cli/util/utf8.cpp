/*
 * Decodes one UTF-8 scalar value with ICU's U8_NEXT macro.
 */
#include "cli/util/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace qcli::util {

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  const std::size_t start = pos;
  auto i = static_cast<std::int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(bytes, i, length, c);
  if (c < 0) {
    // U8_NEXT may have moved past several bytes; stepping just one byte past the start lets the
    // bytes after it be decoded again.
    pos = start + 1;
    return kInvalidBase + bytes[start];
  }
  pos = static_cast<std::size_t>(i);
  return static_cast<char32_t>(c);
}

}  // namespace qcli::util
