#include "base/quoted.h"

#include <gtest/gtest.h>

namespace qcli::base {
namespace {

// One case pairs the input bytes with the exact quoted form; as string_views, a case can hold an
// embedded NUL when given an explicit length.
struct QuotedCase {
  std::string_view text;
  std::string_view expected;
};

class QuotedTest : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedTest, WritesTheDiagnosticForm) {
  EXPECT_EQ(quoted(GetParam().text), GetParam().expected);
}

// The NUL case passes its length 7 explicitly, since a plain literal would end the view at the
// NUL; literals are split after a hex escape so that a following letter like b is not read as one
// more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Characters, QuotedTest,
    testing::Values(QuotedCase{"", R"("")"}, QuotedCase{"plain text", R"("plain text")"},
                    QuotedCase{"it's", R"("it's")"},  // apostrophe unchanged
                    QuotedCase{"say \"hi\"", R"("say \"hi\"")"}, QuotedCase{"a\\b", R"("a\\b")"},
                    QuotedCase{"t\tr\rn\n", R"("t\tr\rn\n")"},
                    QuotedCase{std::string_view("nul\0end", 7), R"("nul\0end")"},
                    QuotedCase{"\x1b[31m", R"("\u{1b}[31m")"},  // ESC
                    QuotedCase{"\x7f", R"("\u{7f}")"},          // DEL is a control
                    QuotedCase{"a\xc2\xa0"
                               "b",
                               R"("a\u{a0}b")"},               // no-break space
                    QuotedCase{"e\xcc\x81", R"("e\u{301}")"},  // combining acute accent
                    QuotedCase{"a\xe2\x80\x8d"
                               "b",
                               R"("a\u{200d}b")"},                      // zero width joiner
                    QuotedCase{"\xe2\x80\xa8", R"("\u{2028}")"},        // line separator
                    QuotedCase{"\xef\xbb\xbf", R"("\u{feff}")"},        // BOM is a format char
                    QuotedCase{"\xee\x80\x80", R"("\u{e000}")"},        // private use
                    QuotedCase{"\xf4\x8f\xbf\xbf", R"("\u{10ffff}")"},  // unassigned
                    QuotedCase{"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80",
                               "\"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80\""},
                    QuotedCase{"bad\xff", "\"bad\xef\xbf\xbd\""}));

// The newline inside becomes the two characters backslash and n, appended after the existing
// prefix rather than replacing it.
TEST(QuotedAppend, KeepsWhatIsAlreadyThere) {
  std::string out = "name: ";
  append_quoted(out, "x\ny");
  EXPECT_EQ(out, R"(name: "x\ny")");
}

}  // namespace
}  // namespace qcli::base
