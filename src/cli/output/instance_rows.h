#pragma once
// The instance tables of `instance info` and `k8s info`.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/fetched/records.h"

namespace qcli::output {

struct InstanceTableRow {
  std::string position, name, status, ssh, private_ip;

  static constexpr std::array<std::string_view, 5> kHeaders = {"#", "Name", "Status", "SSH",
                                                               "Private IP"};
  std::array<std::string_view, 5> cells() const {
    return {position, name, status, ssh, private_ip};
  }
};

// One row per entry, numbered from 0.
std::vector<InstanceTableRow> instance_table_rows(std::span<const fetched::InstanceEntry> entries);

}  // namespace qcli::output
