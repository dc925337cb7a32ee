#pragma once
// The sort direction of a list query; only ever written, as a JSON string in `sort_dir`.

#include <cstdint>
#include <string_view>

namespace qcli::client::models {

enum class SortDirection : std::uint8_t { Asc, Desc };

inline std::string_view sort_direction_text(SortDirection d) {
  return d == SortDirection::Asc ? "asc" : "desc";
}

}  // namespace qcli::client::models
