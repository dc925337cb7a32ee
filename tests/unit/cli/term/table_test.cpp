/*
 * Checks render_table's layout: rounded borders, one rule under the header, and columns as wide as
 * their widest cell measured in terminal columns, not bytes. Cells fill rows from left to right,
 * one header's count at a time, and a short last row is padded with blanks. A cell with line feeds
 * makes its row that many lines tall. Text passed through shown() is measured in its escaped form,
 * and an empty header list gives an empty string.
 */
#include "cli/term/table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qcli::term {
namespace {

// Compares plain bytes; the headers and cells are built implicitly from string literals.
std::string render(std::vector<Literal> headers, std::vector<TerminalText> cells) {
  return render_table(headers, cells).bytes();
}

TEST(RenderTable, DrawsRoundedBordersAndOneRuleUnderTheHeader) {
  // A column is its widest cell plus one space on each side: "us-east-1" is 9 wide, so that column
  // has 11 dashes.
  EXPECT_EQ(render({"Name", "Region"}, {"alpha", "us-east-1", "b", "-"}),
            "╭───────┬───────────╮\n"
            "│ Name  │ Region    │\n"
            "├───────┼───────────┤\n"
            "│ alpha │ us-east-1 │\n"
            "│ b     │ -         │\n"
            "╰───────┴───────────╯\n");
}

TEST(RenderTable, HeaderOnlyWhenThereAreNoRows) {
  // With no cells, the widths come from the headers alone: "Total" is 5, so 7 dashes.
  EXPECT_EQ(render({"Name", "Total"}, {}),
            "╭──────┬───────╮\n"
            "│ Name │ Total │\n"
            "├──────┼───────┤\n"
            "╰──────┴───────╯\n");
}

TEST(RenderTable, ColourSequencesTakeNoWidth) {
  // The green word is as wide as the plain one; the widest plain cell sets the column.
  EXPECT_EQ(render({"Status"}, {"\x1b[32mAllocated\x1b[0m", "Open"}),
            "╭───────────╮\n"
            "│ Status    │\n"
            "├───────────┤\n"
            "│ \x1b[32mAllocated\x1b[0m │\n"
            "│ Open      │\n"
            "╰───────────╯\n");
}

TEST(RenderTable, WideCharactersTakeTwoColumns) {
  // "日本" is two wide characters and takes 4 columns, so in the 5-column cell set by "abcde" it
  // gets one padding space before the border space.
  EXPECT_EQ(render({"Name", "X"}, {"日本", "1", "abcde", "2"}),
            "╭───────┬───╮\n"
            "│ Name  │ X │\n"
            "├───────┼───┤\n"
            "│ 日本  │ 1 │\n"
            "│ abcde │ 2 │\n"
            "╰───────┴───╯\n");
}

TEST(RenderTable, EmptyCellsAndAShortLastRowArePadded) {
  // Three cells in two columns make one full row and one holding a single cell; the empty cell and
  // the missing one both become spaces.
  EXPECT_EQ(render({"A", "B"}, {"", "x", "y"}),
            "╭───┬───╮\n"
            "│ A │ B │\n"
            "├───┼───┤\n"
            "│   │ x │\n"
            "│ y │   │\n"
            "╰───┴───╯\n");
}

TEST(RenderTable, ACellWithLineFeedsSpansLinesOfItsRow) {
  // The row is as tall as its tallest cell; shorter cells are padded below.
  EXPECT_EQ(render({"Name", "N"}, {"one\nthree", "1\n2\n3", "z", "4"}),
            "╭───────┬───╮\n"
            "│ Name  │ N │\n"
            "├───────┼───┤\n"
            "│ one   │ 1 │\n"
            "│ three │ 2 │\n"
            "│       │ 3 │\n"
            "│ z     │ 4 │\n"
            "╰───────┴───╯\n");
}

TEST(RenderTable, EscapedServiceTextsAlignAsShownBesideOurColours) {
  // shown() escapes the window-title sequence and the C1 byte pair, and the column is sized by
  // that escaped text: 20 characters, so 22 dashes. In the Status column, "Open" inside its colour
  // codes counts as 4.
  const TerminalText hostile = shown(
      "\x1b]0;x\x07\xc2\x9b"
      "2J");
  const TerminalText nul = shown(std::string_view("a\0b", 3));
  EXPECT_EQ(render({"Name", "Status"}, {hostile, "\x1b[32mOpen\x1b[0m", nul, "-"}),
            "╭──────────────────────┬────────╮\n"
            "│ Name                 │ Status │\n"
            "├──────────────────────┼────────┤\n"
            "│ \\x1b]0;x\\x07\\u009b2J │ \x1b[32mOpen\x1b[0m   │\n"
            "│ a\\x00b               │ -      │\n"
            "╰──────────────────────┴────────╯\n");
}

TEST(RenderTable, ManyLinedCellsKeepTheirLinesInOrder) {
  std::vector<TerminalText> digits;
  for (int i = 0; i < 300; ++i) digits.push_back(format("{}", i % 10));
  // The joined text keeps real line feeds between the digits, so the single cell becomes a
  // 300-line row whose lines must come out in order.
  const std::string table = render({"N"}, {join(digits, "\n")});
  std::string expected = "╭───╮\n│ N │\n├───┤\n";
  for (int i = 0; i < 300; ++i) expected += "│ " + std::to_string(i % 10) + " │\n";
  EXPECT_EQ(table, expected + "╰───╯\n");
}

TEST(RenderTable, NoColumnsRenderNothing) {
  // With no headers there are no columns, so the stray cell is dropped and nothing is drawn.
  EXPECT_EQ(render({}, {"stray"}), "");
}

}  // namespace
}  // namespace qcli::term
