#include "cli/term/table.h"

#include <algorithm>

#include "cli/util/display_width.h"

namespace qcli::term {
namespace {

// Box-drawing pieces of one horizontal line: left end, join between columns, right end.
struct Rule {
  std::string_view left, join, right;
};
constexpr Rule kTop{"╭", "┬", "╮"};
constexpr Rule kUnderHeader{"├", "┼", "┤"};
constexpr Rule kBottom{"╰", "┴", "╯"};
constexpr std::string_view kDash = "─";
constexpr std::string_view kBar = "│";

// A cell's width in terminal columns (of its widest line) and its count of lines.
struct CellSize {
  std::size_t width = 0;
  std::size_t lines = 1;
};

CellSize cell_size(std::string_view cell) {
  CellSize size;
  while (true) {
    const auto end = cell.find('\n');
    size.width = std::max(size.width, util::display_width(cell.substr(0, end)));
    if (end == std::string_view::npos) return size;
    ++size.lines;
    cell.remove_prefix(end + 1);
  }
}

// `piece` `count` times, doubling what is already written so a wide column costs a few copies.
void append_repeated(std::string& out, std::string_view piece, std::size_t count) {
  if (count == 0) return;
  const std::size_t start = out.size();
  const std::size_t total = piece.size() * count;
  out.reserve(start + total);
  out.append(piece);
  while (out.size() - start < total) {
    const std::size_t have = out.size() - start;
    out.append(out, start, std::min(have, total - have));
  }
}

void append_rule(std::string& out, const Rule& rule, std::span<const std::size_t> widths) {
  out.append(rule.left);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    if (c > 0) out.append(rule.join);
    append_repeated(out, kDash, widths[c] + 2);
  }
  out.append(rule.right).push_back('\n');
}

void append_cell(std::string& out, std::string_view text, std::size_t text_width,
                 std::size_t column_width) {
  out.push_back(' ');
  out.append(text);
  out.append(column_width - text_width + 1, ' ');
  out.append(kBar);
}

std::string_view cell_at(std::span<const std::string_view> row, std::size_t column) {
  return column < row.size() ? row[column] : std::string_view();
}

// One line of a row: `cell_text(c)` gives the text of column c on this line, `text_width(c, text)`
// its width.
template <class CellText, class TextWidth>
void append_line(std::string& out, std::span<const std::size_t> widths, CellText cell_text,
                 TextWidth text_width) {
  out.append(kBar);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const std::string_view text = cell_text(c);
    append_cell(out, text, text_width(c, text), widths[c]);
  }
  out.push_back('\n');
}

// The next line of a cell that spans several lines, taken off its front; empty past its last line.
std::string_view take_line(std::string_view& rest) {
  const auto end = rest.find('\n');
  const auto line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

TableLayout::TableLayout(std::span<const std::string_view> headers)
    : headers_(headers.begin(), headers.end()), widths_(headers.size()) {
  add_row_size(headers_);
}

void TableLayout::add_row_size(std::span<const std::string_view> row) {
  const std::size_t columns = widths_.size();
  std::size_t lines = 1;
  for (std::size_t c = 0; c < columns; ++c) {
    const auto size = cell_size(cell_at(row, c));
    widths_[c] = std::max(widths_[c], size.width);
    cell_widths_.push_back(size.width);
    lines = std::max(lines, size.lines);
  }
  row_lines_.push_back(lines);
}

void TableLayout::measure(std::span<const std::string_view> row) {
  ++rows_;
  add_row_size(row);
  for (std::size_t c = 0; c < widths_.size() && c < row.size(); ++c) cell_bytes_ += row[c].size();
}

std::size_t TableLayout::size_hint() const {
  std::size_t padded = 0;  // columns of one line, bars excluded
  for (const auto w : widths_) padded += w + 2;
  const std::size_t bars = kBar.size() * (widths_.size() + 1) + 1;  // and the line feed
  return cell_bytes_ + (rows_ + 1) * (padded + bars) + 3 * (kDash.size() * padded + bars);
}

void TableLayout::write_head(std::string& out) const {
  append_rule(out, kTop, widths_);
  write_lines(out, headers_, {std::span(cell_widths_).first(widths_.size()), row_lines_.front()});
  append_rule(out, kUnderHeader, widths_);
}

void TableLayout::write_row(std::string& out, std::span<const std::string_view> row) {
  ++written_;
  if (written_ >= row_lines_.size()) add_row_size(row);  // a row never measured: measured now
  const std::size_t columns = widths_.size();
  write_lines(out, row,
              {std::span(cell_widths_).subspan(written_ * columns, columns), row_lines_[written_]});
}

void TableLayout::write_lines(std::string& out, std::span<const std::string_view> row,
                              RowSize size) const {
  const auto cell = [&](std::size_t c) { return cell_at(row, c); };
  if (size.lines == 1) {
    append_line(out, widths_, cell,
                [&](std::size_t c, std::string_view) { return size.cell_widths[c]; });
    return;
  }
  // What is left of each cell; every line takes its front, so each byte is looked at once. Only
  // the widest line of a cell was measured, so each line is measured here.
  std::vector<std::string_view> rest(widths_.size());
  for (std::size_t c = 0; c < rest.size(); ++c) rest[c] = cell(c);
  for (std::size_t line = 0; line < size.lines; ++line) {
    append_line(
        out, widths_, [&](std::size_t c) { return take_line(rest[c]); },
        [](std::size_t, std::string_view text) { return util::display_width(text); });
  }
}

void TableLayout::write_bottom(std::string& out) const {
  append_rule(out, kBottom, widths_);
}

TerminalText render_table(std::span<const Literal> headers, std::span<const TerminalText> cells) {
  const std::size_t columns = headers.size();
  if (columns == 0) return {};
  std::vector<std::string_view> header_texts;
  for (const Literal header : headers) header_texts.push_back(header.view());
  std::vector<std::string_view> cell_texts;
  for (const TerminalText& cell : cells) cell_texts.push_back(cell.view());
  const std::span<const std::string_view> all(cell_texts);
  auto row = [&](std::size_t first) {
    return all.subspan(first, std::min(columns, all.size() - first));
  };
  TableLayout layout(header_texts);
  for (std::size_t first = 0; first < all.size(); first += columns) layout.measure(row(first));
  std::string out;
  out.reserve(layout.size_hint());
  layout.write_head(out);
  for (std::size_t first = 0; first < all.size(); first += columns)
    layout.write_row(out, row(first));
  layout.write_bottom(out);
  return TextAssembly::laid_out(std::move(out));
}

}  // namespace qcli::term
