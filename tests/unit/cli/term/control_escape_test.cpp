#include "cli/term/control_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/util/display_width.h"

namespace qcli::term {
namespace {

struct Case {
  std::string_view sent;   // a service text as read
  std::string_view shown;  // what reaches the terminal
  std::size_t width;       // columns it takes there
};

// NUL and the other embedded bytes need explicit lengths.
constexpr Case kCases[] = {
    {"plain-name_1", "plain-name_1", 12},
    {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07", 16},      // retitles the window
    {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred", 18},  // clears and recolours
    {std::string_view("a\0b", 3), "a\\x00b", 6},         // NUL
    {"x\x7fy", "x\\x7fy", 6},                            // DEL
    {"\xc2\x9b"
     "31m",
     "\\u009b31m", 9},                           // C1 CSI as UTF-8
    {"\xc2\x80\xc2\x9f", "\\u0080\\u009f", 12},  // both ends of C1
    {"\x9b"
     "1m",
     "\\x9b1m", 6},                                  // a lone C1 byte
    {"a\tb", "a\\x09b", 6},                          // tab
    {"two\nlines\r", "two\\x0alines\\x0d", 16},      // a service line feed
    {"日本-é-€-\xc2\xa0", "日本-é-€-\xc2\xa0", 10},  // multi-byte text untouched
    {"back\\slash", "back\\slash", 10},              // nothing to escape
};

TEST(EscapeControls, ShowsEveryControlVisiblyAndLeavesOtherTextAlone) {
  for (const auto& c : kCases) {
    const std::string shown = escape_controls(c.sent);
    EXPECT_EQ(shown, c.shown) << "sent: " << std::string(c.sent);
    EXPECT_EQ(util::display_width(shown), c.width) << "shown: " << shown;
  }
}

TEST(EscapeControls, TheShownTextHoldsNoControlAtAll) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  every_byte += "\xc2\x85\xc2\x9b";
  const std::string shown = escape_controls(every_byte);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto b = static_cast<unsigned char>(shown[i]);
    EXPECT_FALSE(b < 0x20 || b == 0x7f) << "byte " << int(b) << " at " << i;
    const bool c1_as_utf8 = b == 0xc2 && i + 1 < shown.size() &&
                            static_cast<unsigned char>(shown[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(shown[i + 1]) <= 0x9f;
    EXPECT_FALSE(c1_as_utf8) << "C1 at " << i;
  }
}

}  // namespace
}  // namespace qcli::term
