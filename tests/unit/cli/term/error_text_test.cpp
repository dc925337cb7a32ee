/*
 * Tests shown_lines and error_message. shown_lines keeps each line feed inside the text and drops
 * all trailing ones. It shows CR, tab, ESC and U+202E as escapes, and running it a second time
 * gives the same text back. error_message fills the {} places in order: plain strings are escaped,
 * while text that shown_lines already made is inserted as it is, line feeds included.
 */
#include "cli/term/error_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace qcli::term {
namespace {

// A child's error output keeps its lines; everything else that could act on the terminal is shown.
TEST(ShownLines, KeepsLineBreaksDropsTheLastOnesAndShowsOtherControls) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"port?\n", "port?"},
      {"one\ntwo\n\n", "one\ntwo"},
      {"one\n\ntwo", "one\n\ntwo"},
      {"\nlead", "\nlead"},
      {"", ""},
      {"\n\n", ""},
      {"a\r\nb\tc", "a\\x0d\nb\\x09c"},
      {"\x1b]8;;http://x/\x1b\\y\x1b]8;;\x1b\\\n\x1b[2J\u202e!",
       "\\x1b]8;;http://x/\\x1b\\y\\x1b]8;;\\x1b\\\n\\x1b[2J\\u202e!"},
  };
  for (const auto& [error, expected] : cases) {
    const TerminalText text = shown_lines(error);
    EXPECT_EQ(text, expected) << error;
    // Feeding the result back must change nothing, so escaping twice never doubles the
    // backslashes.
    EXPECT_EQ(shown_lines(text.view()), text) << "shown twice: " << error;
  }
}

TEST(ErrorMessage, FillsThePatternAsALineIsFilled) {
  EXPECT_EQ(
      error_message("Bid '{}' has {} node(s): {}", "b\x1b[2J\u202e", 2, shown_lines("x\ny\n")),
      "Bid 'b\\x1b[2J\\u202e' has 2 node(s): x\ny");
}

}  // namespace
}  // namespace qcli::term
