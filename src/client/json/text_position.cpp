// Computed only when a reading fails, so the success path never counts lines.

#include "client/json/text_position.h"

#include <algorithm>
#include <cstring>

namespace qcli::client::json {

TextPosition text_position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  TextPosition where;
  std::size_t line_start = 0;
  const char* p = text.data();
  const char* end = text.data() + offset;
  while (p < end) {
    const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    p = static_cast<const char*>(hit) + 1;
    ++where.line;
    line_start = static_cast<std::size_t>(p - text.data());
  }
  where.column = offset - line_start;
  return where;
}

}  // namespace qcli::client::json
