#include "cli/term/prompt_render.h"

#include <fmt/format.h>

#include "cli/util/display_width.h"

namespace qcli::term {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kLineEnd = "\r\n";

// A line of exactly the terminal's width leaves the cursor on its own row, so only the columns
// beyond a full row start a new one.
std::size_t rows_of(std::string_view line, std::size_t columns) {
  const std::size_t width = util::display_width(line);
  if (columns == 0 || width <= columns) return 1;
  return (width + columns - 1) / columns;
}

}  // namespace

std::string PromptCanvas::draw(const std::vector<std::string>& lines, std::size_t columns) {
  std::string out = rows_ == 0 ? std::string(kHideCursor) : erase();
  rows_ = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += kLineEnd;
    const std::string line = columns == 0 ? lines[i] : util::cut_to_width(lines[i], columns);
    out += line;
    rows_ += rows_of(line, columns);
  }
  return out;
}

std::string PromptCanvas::finish(std::string_view line) {
  std::string out = erase();
  out += line;
  out += kLineEnd;
  out += kShowCursor;
  return out;
}

std::string PromptCanvas::abandon() {
  return erase() + std::string(kShowCursor);
}

std::string PromptCanvas::erase() {
  if (rows_ == 0) return {};
  std::string out = rows_ > 1 ? fmt::format("\r\x1b[{}A", rows_ - 1) : "\r";
  out += "\x1b[J";
  rows_ = 0;
  return out;
}

}  // namespace qcli::term
