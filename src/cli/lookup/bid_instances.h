#pragma once
// The bid a user names and its instances: what `ssh` and the waits work on.

#include <string>
#include <vector>

#include "cli/api/access.h"
#include "cli/lookup/chooser.h"

namespace qcli::lookup {

// A bid and its instances (all pages) in natural order of their names; never without instances.
struct BidInstances {
  client::models::BidModel bid;
  std::vector<client::models::InstanceModel> instances;
};

// Prints "Looking for bid '{}'..." and finds the bid of that name: the only one, or the one the
// user picks at `prompt` among several (after "Found {} bids with name '{}':").
api::Task<client::models::BidModel> find_bid_by_name(const client::ApiSettings& settings,
                                                     const std::string& bid_name,
                                                     term::TerminalText prompt,
                                                     const Chooser& choose);

// Finds the bid of that name (the user chooses at "Select which bid to connect to" when there are
// several) and fetches its instances, printing each step on standard output.
api::Task<BidInstances> find_bid_instances(client::ApiSettings settings, std::string bid_name,
                                           Chooser choose);

}  // namespace qcli::lookup
