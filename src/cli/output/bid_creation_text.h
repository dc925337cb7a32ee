#pragma once
// What `instance create` shows of a bid: the dry-run summary with the spot market, and the
// created bid as a block or as its --json object.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "client/models/auction_model.h"
#include "client/models/bid_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/project_model.h"

namespace qcli::output {

struct DryRunBid {
  std::string name;
  const client::models::ProjectModel& project;
  const client::models::InstanceTypeModel& type;
  std::string region;
  double max_price = 0;
  std::int32_t num_instances = 0;
  std::optional<std::string> cluster_fid;
  const client::models::AuctionModel& auction;
  bool below_spot_price = false;  // the maximum price is under a spot price that is a number
};

// The bid that would be created and the market it would meet, with a yellow warning when the
// maximum price is below the spot price; ends with the no-bid-created line.
std::string dry_run_text(const DryRunBid& bid);

// "Bid created successfully!" with the name, FID and status, and an empty line.
std::string created_bid_text(const client::models::BidModel& bid);

// The --json document's "bid" object of a bid just created.
nlohmann::json created_bid_json(const client::models::BidModel& bid);

}  // namespace qcli::output
