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

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::term {

// Lays a table out in two passes over its rows, so callers can feed rows from their own records
// without gathering the cells first: measure() every row, then write_head(), write_row() for
// every row in the same order, write_bottom(). A row with fewer cells than headers is filled
// with empty cells; cells beyond the headers are ignored.
class TableLayout {
 public:
  explicit TableLayout(std::span<const std::string_view> headers);

  void measure(std::span<const std::string_view> row);

  // Bytes the whole table will take, give or take, once every row is measured.
  std::size_t size_hint() const;

  // Top border, header row and the rule under it.
  void write_head(std::string& out) const;
  void write_row(std::string& out, std::span<const std::string_view> row) const;
  void write_bottom(std::string& out) const;

 private:
  std::vector<std::string_view> headers_;
  std::vector<std::size_t> widths_;
  std::size_t rows_ = 0;
  std::size_t cell_bytes_ = 0;
};

// The whole table, every line ending with "\n", ready to write as one block. `cells` holds the
// rows one after the other, headers.size() cells each; a short last row is filled with empty
// cells. No headers give the empty text.
std::string render_table(std::span<const std::string_view> headers,
                         std::span<const std::string_view> cells);

}  // namespace qcli::term
