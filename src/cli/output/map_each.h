#pragma once
// One value made of each item of a list, in the list's order: the rows of a table, the lines of a
// picker.

#include <functional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace qcli::output {

template <std::ranges::sized_range Items, class Make>
auto map_each(const Items& items, Make make) {
  using Item = std::ranges::range_reference_t<const Items>;
  std::vector<std::remove_cvref_t<std::invoke_result_t<Make&, Item>>> made;
  made.reserve(std::ranges::size(items));
  for (const auto& item : items) made.push_back(make(item));
  return made;
}

}  // namespace qcli::output
