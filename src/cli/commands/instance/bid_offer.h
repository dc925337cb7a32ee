#pragma once
// Which spot offer a bid goes to: the instance types a word names, each paired with its
// availability in the requested region; exactly one such offer may remain.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lookup/instance_type_match.h"
#include "cli/util/command_error.h"
#include "client/models/auction_model.h"

namespace qcli::commands {

struct BidOffer {
  std::string type_fid;
  client::models::InstanceTypeModel type;
  client::models::AuctionModel auction;
};

// The first availability record of this type in `region` (both compared exactly), if any.
std::optional<BidOffer> pair_type_with_region_auction(
    const lookup::InstanceTypeMatch& match,
    const std::vector<client::models::AuctionModel>& availability, std::string_view region);

// The distinct regions that offer any of `type_fids`, in the order of the availability list.
std::vector<std::string> regions_offering_types(
    const std::vector<client::models::AuctionModel>& availability,
    const std::vector<std::string>& type_fids);

// The one offer that `type_text` names in `region`; an unknown type, a type offered elsewhere or
// nowhere, and several offers are each refused with their own message.
CommandResult<BidOffer> choose_bid_offer(
    std::string_view type_text, std::string_view region, const fetched::InstanceTypeMap& types,
    const std::vector<client::models::AuctionModel>& availability);

}  // namespace qcli::commands
