#pragma once
// Any of the row types (headers in kHeaders, cells()) rendered in the common table look.

#include <span>
#include <string>
#include <vector>

#include "cli/term/table.h"

namespace qcli::output {

template <class Row>
std::string render_row_table(std::span<const Row> rows) {
  term::TableLayout layout(Row::kHeaders);
  for (const Row& row : rows) layout.measure(row.cells());
  std::string out;
  out.reserve(layout.size_hint());
  layout.write_head(out);
  for (const Row& row : rows) layout.write_row(out, row.cells());
  layout.write_bottom(out);
  return out;
}

template <class Row>
std::string render_row_table(const std::vector<Row>& rows) {
  return render_row_table(std::span<const Row>(rows));
}

}  // namespace qcli::output
