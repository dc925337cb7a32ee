#pragma once
// The --json document of `instance info`: the bid's own fields and its instances.

#include <nlohmann/json.hpp>

#include <span>

#include "cli/fetched/records.h"
#include "client/models/bid_model.h"

namespace qcli::output {

// {"bid": {...}, "instances": [...]}; absent bid values are null, no instances an empty array.
nlohmann::json bid_detail_json(const client::models::BidModel& bid,
                               std::span<const fetched::InstanceEntry> instances);

}  // namespace qcli::output
