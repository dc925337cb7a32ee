/*
 * Checks the bytes PromptCanvas returns as it draws, redraws, finishes and abandons a prompt
 * frame. The first draw hides the cursor and writes the lines joined by CR LF, leaving the cursor
 * at the end of the last one. Each later call returns to column 0, moves up one row for every line
 * of the previous frame after the first, and erases to the end of the screen before writing. Lines
 * wider than the given column count are cut so that every line takes exactly one row, and a count
 * of 0 disables cutting.
 */
#include "cli/term/prompt_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcli::term {
namespace {

// One table row: draw `first` at `columns`, then draw `second` at the same width and compare that
// draw's output with `bytes`.
struct RedrawCase {
  const char* name;
  std::vector<std::string> first;
  std::size_t columns;
  std::vector<std::string> second;
  std::string bytes;  // what the second draw writes
};

// The move up is the previous frame's line count minus one. Three lines give "\x1b[2A" and one
// line gives no move at all. A two-line frame whose second line was cut at 6 columns still moves
// up exactly 1, whether the line was ASCII, wide characters, or drawn at unknown width.
const RedrawCase kRedrawCases[] = {
    {"ThreeLinesGoUpTwoRows",
     {"Pick:", "> a", "  b"},
     80,
     {"Pick:", "  a", "> b"},
     "\r\x1b[2A\x1b[JPick:\r\n  a\r\n> b"},
    {"OneLineOnlyReturnsToItsStart",
     {"Sure? [y/n] "},
     80,
     {"Sure? [y/n] "},
     "\r\x1b[JSure? [y/n] "},
    {"LineOfExactlyTheWidthTakesOneRow", {"Pick:", "> abcd"}, 6, {"x"}, "\r\x1b[1A\x1b[Jx"},
    {"WiderLineIsCutToOneRow", {"Pick:", "> abcdefghij"}, 6, {"x"}, "\r\x1b[1A\x1b[Jx"},
    {"WideCharactersAreCutToo", {"Pick:", "> \u4e2d\u6587\u5b57"}, 6, {"x"}, "\r\x1b[1A\x1b[Jx"},
    {"UnknownWidthTakesEveryLineAsFitting",
     {"Pick:", "> abcdefghij"},
     0,
     {"x"},
     "\r\x1b[1A\x1b[Jx"},
};

class PromptRedraw : public ::testing::TestWithParam<RedrawCase> {};

// Only the second draw is compared, so its cursor-hiding prefix never matters here; what is tested
// is how it undoes the first frame.
TEST_P(PromptRedraw, GoesBackOverThePreviousFrameAndErasesIt) {
  PromptCanvas canvas;
  canvas.draw(GetParam().first, GetParam().columns);
  EXPECT_EQ(canvas.draw(GetParam().second, GetParam().columns), GetParam().bytes);
}

// The case name becomes the test name, so every name must be a distinct identifier.
INSTANTIATE_TEST_SUITE_P(Table, PromptRedraw, ::testing::ValuesIn(kRedrawCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PromptCanvas, FirstDrawHidesTheCursorAndLeavesItAtTheEndOfTheLastLine) {
  PromptCanvas canvas;
  EXPECT_EQ(canvas.draw({"Pick:", "> a", "  b"}, 80), "\x1b[?25lPick:\r\n> a\r\n  b");
}

// A line wider than the terminal would wrap onto rows the way back does not know of, and push the
// frame's top off a small screen; it is cut at the last column instead, its colours still reset.
TEST(PromptCanvas, LinesWiderThanTheTerminalAreCutNotWrapped) {
  struct Case {
    std::string line;
    std::size_t columns;
    std::string drawn;
  };
  // Widths are terminal columns. At 6, "> " plus two wide characters fill the line exactly, and at
  // 5 only one fits because half a character is never drawn. The colour codes take no columns and
  // the closing reset survives the cut. The two combining accents take none, so they stay with
  // their "e" while the "x" is dropped.
  const Case cases[] = {
      {"> abcdefghij", 6, "> abcd"},
      {"> abcd", 6, "> abcd"},
      {"> \u4e2d\u6587\u5b57", 6, "> \u4e2d\u6587"},
      {"> \u4e2d\u6587\u5b57", 5, "> \u4e2d"},
      {"\x1b[31m> stopped-node [unavailable]\x1b[0m", 9, "\x1b[31m> stopped\x1b[0m"},
      {"> e\u0301\u0301x", 3, "> e\u0301\u0301"},
  };
  // A fresh canvas for each case makes every draw a first draw, carrying only the cursor-hide
  // prefix.
  for (const auto& c : cases) {
    PromptCanvas canvas;
    EXPECT_EQ(canvas.draw({c.line}, c.columns), "\x1b[?25l" + c.drawn) << c.line;
  }
}

TEST(PromptCanvas, FinishLeavesOneLineAndShowsTheCursor) {
  PromptCanvas canvas;
  canvas.draw({"Pick:", "> a", "  b"}, 80);
  // Finish goes back over the three-line frame like a redraw, writes the single answer line and a
  // CR LF, then shows the cursor, so later output starts on a fresh line.
  EXPECT_EQ(canvas.finish("Pick: a"), "\r\x1b[2A\x1b[JPick: a\r\n\x1b[?25h");
}

TEST(PromptCanvas, AbandonErasesTheFrameAndShowsTheCursor) {
  PromptCanvas canvas;
  canvas.draw({"Pick:", "> a"}, 80);
  EXPECT_EQ(canvas.abandon(), "\r\x1b[1A\x1b[J\x1b[?25h");
  // A canvas that never drew has no frame to erase, so only the cursor-show sequence comes back.
  EXPECT_EQ(PromptCanvas().abandon(), "\x1b[?25h");
}

}  // namespace
}  // namespace qcli::term
