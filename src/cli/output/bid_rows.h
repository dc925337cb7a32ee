#pragma once
// The table of `instance list`.

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/output/name_lookup.h"
#include "client/models/bid_model.h"

namespace qcli::output {

struct BidTableRow {
  std::string name, instance_type, region, status, instances, created_by, age;

  static constexpr std::array<std::string_view, 7> kHeaders = {
      "Name", "Instance Type", "Region", "Status", "Instances", "Created By", "Age"};
  std::array<std::string_view, 7> cells() const {
    return {name, instance_type, region, status, instances, created_by, age};
  }
};

// `creators` maps a bid's created_by value to the name shown for it; ages are taken against `now`.
std::vector<BidTableRow> bid_table_rows(
    std::span<const client::models::BidModel> bids, const fetched::InstanceTypeMap& types,
    const NameMap& creators,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace qcli::output
