#include "cli/term/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/util/display_width.h"

namespace qcli::term {
namespace {

struct Case {
  std::string_view sent;   // a text from outside as read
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
    // Bidirectional controls: a name that would show as "gpu-exe.txt" reversed in part.
    {"gpu-\u202etxt.exe", "gpu-\\u202etxt.exe", 17},  // right-to-left override
    {"a\u202ab\u202bc\u202cd\u202de", "a\\u202ab\\u202bc\\u202cd\\u202de", 29},
    {"\u2066x\u2067y\u2068z\u2069", "\\u2066x\\u2067y\\u2068z\\u2069", 27},  // isolates
    {"l\u200em\u200fa\u061c", "l\\u200em\\u200fa\\u061c", 21},               // marks
    // Other invisible format characters, and the line and paragraph separators.
    {"ad\u200bmin", "ad\\u200bmin", 11},             // zero-width space
    {"\ufeffroot\u2060", "\\ufeffroot\\u2060", 16},  // byte order mark, word joiner
    {"so\u00adft", "so\\u00adft", 10},               // soft hyphen
    {"a\u2028b\u2029c", "a\\u2028b\\u2029c", 15},
    {"x\U000e0041\U000e007f", "x\\U000e0041\\U000e007f", 21},  // tags outside a flag
    // Ordinary text that uses format characters stays as it is.
    {"\U0001f469\u200d\U0001f4bb", "\U0001f469\u200d\U0001f4bb", 4},  // ZWJ emoji sequence
    {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
     "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645", 7},  // ZWNJ
    {"\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f",
     "\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f", 2},  // a flag
    {"\U0001f3f4\U000e0067\U000e007fx\U000e0067", "\U0001f3f4\U000e0067\U000e007fx\\U000e0067",
     13},  // a tag after the flag has ended
};

TEST(Shown, ShowsEveryControlVisiblyAndLeavesOtherTextAlone) {
  for (const auto& c : kCases) {
    const TerminalText text = shown(c.sent);
    EXPECT_EQ(text, c.shown) << "sent: " << std::string(c.sent);
    EXPECT_EQ(util::display_width(text.view()), c.width) << "shown: " << text.bytes();
  }
}

TEST(Shown, TheShownTextHoldsNoControlAtAll) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  every_byte += "\xc2\x85\xc2\x9b";
  const std::string text = shown(every_byte).bytes();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    EXPECT_FALSE(b < 0x20 || b == 0x7f) << "byte " << int(b) << " at " << i;
    const bool c1_as_utf8 = b == 0xc2 && i + 1 < text.size() &&
                            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    EXPECT_FALSE(c1_as_utf8) << "C1 at " << i;
  }
}

// Our own pattern and texts go through as they are; every other string argument is escaped,
// whatever its type, and a format width counts the escaped form.
TEST(Format, EscapesOutsideArgumentsOnlyAndKeepsOurOwnTexts) {
  const std::string name = "evil\x1b[2J\u202e";
  const std::string_view view = name;
  const TerminalText ours = paint("\x1b[31m", "red");
  EXPECT_EQ(format("\x1b[1m{}|{}|{}|{}\n", name, view, name.c_str(), ours),
            "\x1b[1mevil\\x1b[2J\\u202e|evil\\x1b[2J\\u202e|evil\\x1b[2J\\u202e|"
            "\x1b[31mred\x1b[0m\n");
  EXPECT_EQ(format("[{:<8}] {} {:.1f}", "a\tb", 42, 1.25), "[a\\x09b  ] 42 1.2");
  const std::vector<TerminalText> parts = {shown("x\ny"), "z"};
  EXPECT_EQ(join(parts, ", "), "x\\x0ay, z");
}

}  // namespace
}  // namespace qcli::term
