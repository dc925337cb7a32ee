#pragma once
// The bytes that draw a prompt on the terminal and redraw it in place after each key.
//
// A frame is written line by line with CR LF between the lines (the terminal's output processing
// is off in raw mode) and the cursor left at the end of the last line, hidden. The next frame
// first goes back to the start of the first line (CR, then ESC "[{n}A" when the frame took more
// than one row) and erases to the end of the screen (ESC "[J"). A line wider than the terminal
// is cut at its last column, never wrapped: each line takes one row, so a frame no taller than
// the terminal stays whole on it and the way back is right.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::term {

class PromptCanvas {
 public:
  // Replaces what this canvas drew last (nothing at first) with `lines` on a terminal of
  // `columns` columns (0 when unknown: every line is taken to fit). Hides the cursor first.
  // Lines wider than `columns` are cut to it.
  std::string draw(const std::vector<std::string>& lines, std::size_t columns);

  // Erases the frame, leaves `line` and a line end in its place, and shows the cursor.
  std::string finish(std::string_view line);

  // Erases the frame and shows the cursor: the prompt ended without an answer.
  std::string abandon();

 private:
  std::string erase();

  std::size_t rows_ = 0;  // rows of the frame on the screen; 0 while nothing is drawn
};

}  // namespace qcli::term
