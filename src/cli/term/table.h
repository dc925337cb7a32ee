#pragma once
// The one table look of every listing:
//
//   ╭──────┬────────╮
//   │ Name │ Status │
//   ├──────┼────────┤
//   │ a    │ Open   │
//   ╰──────┴────────╯
//
// Cells are left-aligned, padded by one space each side; a column is as wide as its widest cell,
// header included, in terminal columns (colour sequences count nothing, wide characters two).
// A cell holding line feeds spans several lines of its row, so the borders stay whole.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/term/terminal_text.h"

namespace qcli::term {

// Lays a table out in two passes over its rows, so callers can feed rows from their own records
// without gathering the cells first: measure() every row, then write_head(), write_row() for
// every row in the same order, write_bottom(). A row with fewer cells than headers is filled
// with empty cells; cells beyond the headers are ignored. Each cell's width is worked out once,
// when it is measured, so writing costs no more than copying the bytes.
class TableLayout {
 public:
  explicit TableLayout(std::span<const std::string_view> headers);

  void measure(std::span<const std::string_view> row);

  // Bytes the whole table will take, give or take, once every row is measured.
  std::size_t size_hint() const;

  // Top border, header row and the rule under it.
  void write_head(std::string& out) const;
  // The next measured row.
  void write_row(std::string& out, std::span<const std::string_view> row);
  void write_bottom(std::string& out) const;

 private:
  // Widths of the cells of one row (each known only for a cell of one line) and its line count.
  struct RowSize {
    std::span<const std::size_t> cell_widths;
    std::size_t lines = 1;
  };
  void add_row_size(std::span<const std::string_view> row);
  void write_lines(std::string& out, std::span<const std::string_view> row, RowSize size) const;

  std::vector<std::string_view> headers_;
  std::vector<std::size_t> widths_;       // of each column
  std::vector<std::size_t> cell_widths_;  // of every cell measured, headers first, row by row
  std::vector<std::size_t> row_lines_;    // of every row measured, headers first
  std::size_t written_ = 0;               // the row last written, 0 being the headers
  std::size_t rows_ = 0;
  std::size_t cell_bytes_ = 0;
};

// The cells of one row as a row type gives them: each a TerminalText of the row.
template <std::size_t N>
using RowCells = std::array<std::reference_wrapper<const TerminalText>, N>;

template <std::size_t N>
std::array<std::string_view, N> cell_views(const RowCells<N>& cells) {
  std::array<std::string_view, N> views;
  for (std::size_t i = 0; i < N; ++i) views[i] = cells[i].get().view();
  return views;
}

template <std::size_t N>
std::array<std::string_view, N> header_views(const std::array<Literal, N>& headers) {
  std::array<std::string_view, N> views;
  for (std::size_t i = 0; i < N; ++i) views[i] = headers[i].view();
  return views;
}

// Any row type (headers in a constant `kHeaders` of literals, cells() giving its RowCells)
// rendered in the common table look.
template <class Row>
TerminalText render_rows(std::span<const Row> rows) {
  const auto headers = header_views(Row::kHeaders);
  TableLayout layout(headers);
  for (const Row& row : rows) layout.measure(cell_views(row.cells()));
  std::string out;
  out.reserve(layout.size_hint());
  layout.write_head(out);
  for (const Row& row : rows) layout.write_row(out, cell_views(row.cells()));
  layout.write_bottom(out);
  return TextAssembly::laid_out(std::move(out));
}

template <class Row>
TerminalText render_rows(const std::vector<Row>& rows) {
  return render_rows(std::span<const Row>(rows));
}

// The whole table, every line ending with "\n", ready to write as one block. `cells` holds the
// rows one after the other, headers.size() cells each; a short last row is filled with empty
// cells. No headers give the empty text.
TerminalText render_table(std::span<const Literal> headers, std::span<const TerminalText> cells);

}  // namespace qcli::term
