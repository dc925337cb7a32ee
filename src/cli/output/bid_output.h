#pragma once
// Everything shown of a bid: the table of `instance list`, the one-line texts of the bid choices
// and pickers, the --json objects, the detail view of `instance info`, what `instance create`
// shows of a bid to be created or just created, and the status word in its colour.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/fetched/records.h"
#include "cli/output/common_fields.h"
#include "cli/term/table.h"
#include "client/models/auction_model.h"
#include "client/models/bid_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/project_model.h"

namespace qcli::output {

// The status word in its fixed colour: Allocated green, Terminated red, Paused magenta, the rest
// yellow.
term::TerminalText colour_bid_status(client::models::BidStatus status);

// A price in dollars per hour as the bid commands write it: "1.50" for 1.5; "NaN", "inf" and
// "-inf" for the values that have no decimals.
std::string price_two_decimals(double price);

// The table of `instance list`.
struct BidTableRow {
  term::TerminalText name, instance_type, region, status, instances, created_by, age;

  static constexpr std::array<term::Literal, 7> kHeaders = {
      "Name", "Instance Type", "Region", "Status", "Instances", "Created By", "Age"};
  term::RowCells<7> cells() const {
    return {name, instance_type, region, status, instances, created_by, age};
  }
};

// `creators` maps a bid's created_by value to the name shown for it; ages are taken against `now`.
std::vector<BidTableRow> bid_table_rows(
    std::span<const client::models::BidModel> bids, const fetched::InstanceTypeMap& types,
    const NameMap& creators,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// "{name} (project: {project}, region: {region or unknown}, status: {status})": the choice
// among bids of one name.
std::vector<term::TerminalText> bid_choice_items(std::span<const client::models::BidModel> bids);

// "{name} | {type FID} | {region or -} | {status} | {instances}/{quantity}": the bid pickers.
std::vector<term::TerminalText> bid_lines(std::span<const client::models::BidModel> bids);

// The --json object of a bid (`instance list`); `creators` maps created_by to the creator's
// name, as in the bid table.
nlohmann::json bid_json_object(const client::models::BidModel& bid, const NameMap& creators);

// An array of one object per bid, in order.
nlohmann::json bid_json(std::span<const client::models::BidModel> bids, const NameMap& creators);

// The detail view of `instance info`, from its leading empty line to its closing one: the bid's
// fields in one column of values, then the table of its instances when there are any. The
// Created line's age is taken against `now`.
term::TerminalText bid_detail_text(const client::models::BidModel& bid,
                                   std::span<const fetched::InstanceEntry> instances,
                                   std::chrono::system_clock::time_point now);

// The --json document of `instance info`: {"bid": {...}, "instances": [...]}; absent bid values
// are null, no instances an empty array.
nlohmann::json bid_detail_json(const client::models::BidModel& bid,
                               std::span<const fetched::InstanceEntry> instances);

// A bid `instance create --dry-run` would create, and the market it would meet.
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
term::TerminalText dry_run_text(const DryRunBid& bid);

// "Bid created successfully!" with the name, FID and status, and an empty line.
term::TerminalText created_bid_text(const client::models::BidModel& bid);

// The --json document's "bid" object of a bid just created.
nlohmann::json created_bid_json(const client::models::BidModel& bid);

}  // namespace qcli::output
