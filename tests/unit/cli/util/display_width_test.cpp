#include "cli/util/display_width.h"

#include <gtest/gtest.h>

#include <utility>

namespace qcli::util {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {"Allocated", 9},
      {"\x1b[32mAllocated\x1b[0m", 9},  // colours take no room
      {"\x1b[1;38;5;208mx\x1b[0m", 1},
      {"日本語", 6},      // wide
      {"ＡＢ", 4},        // fullwidth
      {"caf\u00e9", 4},   // precomposed
      {"cafe\u0301", 4},  // combining accent takes none
      {"a\u200bb", 2},    // zero-width space
      {"\xff", 1},        // a bad byte shows as one replacement character
  };
  for (const auto& [text, width] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(display_width(text), width);
  }
}

}  // namespace
}  // namespace qcli::util
