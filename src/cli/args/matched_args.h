#pragma once
// The parser's generic result for one command: each argument's value by id, and the subcommand
// that followed, if any.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "cli/args/records.h"

namespace qcli::args {

// bool for flags, a list for trailing lists, else the value parser's type.
using ArgValue =
    std::variant<bool, std::string, std::int32_t, double, StatusFilter, std::vector<std::string>>;

struct MatchedArgs {
  std::vector<std::pair<std::string_view, ArgValue>> values;
  std::string_view subcommand_name;  // empty: none
  std::unique_ptr<MatchedArgs> subcommand;

  const ArgValue* find(std::string_view id) const {
    for (const auto& [key, value] : values) {
      if (key == id) return &value;
    }
    return nullptr;
  }
  void set(std::string_view id, ArgValue value) { values.emplace_back(id, std::move(value)); }
  void set_flag(std::string_view id, bool value) {
    values.emplace_back(std::piecewise_construct, std::forward_as_tuple(id),
                        std::forward_as_tuple(std::in_place_type<bool>, value));
  }
};

}  // namespace qcli::args
