#pragma once
// The --json object of a bid (`instance list`).

#include <nlohmann/json.hpp>

#include <span>

#include "cli/output/name_lookup.h"
#include "client/models/bid_model.h"

namespace qcli::output {

// `creators` maps created_by to the creator's name, as in the bid table.
nlohmann::json bid_json_object(const client::models::BidModel& bid, const NameMap& creators);

// An array of one object per bid, in order.
nlohmann::json bid_json(std::span<const client::models::BidModel> bids, const NameMap& creators);

}  // namespace qcli::output
