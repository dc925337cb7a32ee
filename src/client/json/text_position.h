#pragma once
// Line and column of a byte offset: the line counts from 1, the column is the number of bytes since
// the last line feed before the offset (or since the start of the text).

#include <cstddef>
#include <string_view>

namespace qcli::client::json {

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 0;
};

TextPosition text_position(std::string_view text, std::size_t offset);

}  // namespace qcli::client::json
