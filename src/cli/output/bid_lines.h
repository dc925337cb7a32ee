#pragma once
// One-line texts of bids for choices and pickers.

#include <span>
#include <string>
#include <vector>

#include "client/models/bid_model.h"

namespace qcli::output {

// "{name} (project: {project}, region: {region or unknown}, status: {status})": the choice
// among bids of one name.
std::vector<std::string> bid_choice_items(std::span<const client::models::BidModel> bids);

// "{name} | {type FID} | {region or -} | {status} | {instances}/{quantity}": the bid pickers.
std::vector<std::string> bid_lines(std::span<const client::models::BidModel> bids);

}  // namespace qcli::output
