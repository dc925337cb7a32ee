/*
 * Resolves an instance-type word against the fetched type map, pairs each match with its
 * availability record in the requested region, and accepts the result only when exactly one pair
 * remains. choose_bid_offer drives the flow: resolve_instance_type supplies the matches,
 * pair_type_with_region_auction finds each match's auction, and one of three message builders
 * explains an unknown type, a type not offered in the region, or several remaining offers. The
 * builders share distinct_sorted and listed, so names in a refusal appear once each, sorted and
 * joined by commas.
 */
#include "cli/commands/instance/bid_offer.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/term/error_text.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Sorted bytewise, each name once: what the refusals list.
std::vector<std::string> distinct_sorted(std::vector<std::string> names) {
  // unique only gathers adjacent repeats at the tail, so the sort must come first and the erase
  // must follow; e.g. ["b","a","b"] sorts to ["a","b","b"] and ends as ["a","b"].
  std::ranges::sort(names);
  const auto repeated = std::ranges::unique(names);
  names.erase(repeated.begin(), repeated.end());
  return names;
}

// The names joined by commas, one text for the message to escape.
std::string listed(const std::vector<std::string>& names) {
  return fmt::format("{}", fmt::join(names, ", "));
}

// The valid list takes the name of every type in the map, not only the types on offer, and types
// that share a name show it once.
std::string unknown_type_message(std::string_view type_text,
                                 const fetched::InstanceTypeMap& types) {
  std::vector<std::string> names;
  names.reserve(types.size());
  for (const auto& [fid, type] : types) names.push_back(type.name);
  return term::error_message("Unknown instance type '{}'. Valid types: {}", type_text,
                             listed(distinct_sorted(std::move(names))));
}

std::string unavailable_message(std::string_view type_text, std::string_view region,
                                const std::vector<lookup::InstanceTypeMatch>& matches,
                                const std::vector<models::AuctionModel>& availability) {
  std::vector<std::string> fids;
  fids.reserve(matches.size());
  for (const auto& match : matches) fids.push_back(match.fid);
  // Only the matched types count here; the regions keep availability order and are already
  // distinct, so they skip distinct_sorted.
  const auto regions = regions_offering_types(availability, fids);
  // An empty region list means no matched type is sold anywhere, which gets its own message
  // without a region list.
  if (regions.empty())
    return term::error_message("Instance type '{}' is not available in any region", type_text);
  return term::error_message("Instance type '{}' is not available in region '{}'. Available: {}",
                             type_text, region, listed(regions));
}

// Reached only with two or more offers; offers whose types share a name collapse to one entry in
// the suggestion.
std::string ambiguous_message(std::string_view type_text, const std::vector<BidOffer>& offers) {
  std::vector<std::string> names;
  names.reserve(offers.size());
  for (const auto& offer : offers) names.push_back(offer.type.name);
  return term::error_message("Ambiguous instance type '{}'. Did you mean: {}?", type_text,
                             listed(distinct_sorted(std::move(names))));
}

}  // namespace

std::optional<BidOffer> pair_type_with_region_auction(
    const lookup::InstanceTypeMatch& match, const std::vector<models::AuctionModel>& availability,
    std::string_view region) {
  // The first record whose type FID and region both equal exactly wins; any later duplicate for
  // the same pair is ignored.
  const auto found = std::ranges::find_if(availability, [&](const models::AuctionModel& auction) {
    return auction.instance_type == match.fid && auction.region == region;
  });
  if (found == availability.end()) return std::nullopt;
  return BidOffer{match.fid, match.type, *found};
}

std::vector<std::string> regions_offering_types(
    const std::vector<models::AuctionModel>& availability,
    const std::vector<std::string>& type_fids) {
  std::vector<std::string> regions;
  for (const auto& auction : availability) {
    // Both lookups are linear scans, so the cost grows with availability size times the number of
    // FIDs plus the regions found.
    if (std::ranges::find(type_fids, auction.instance_type) == type_fids.end()) continue;
    if (std::ranges::find(regions, auction.region) == regions.end())
      regions.push_back(auction.region);
  }
  return regions;
}

CommandResult<BidOffer> choose_bid_offer(std::string_view type_text, std::string_view region,
                                         const fetched::InstanceTypeMap& types,
                                         const std::vector<models::AuctionModel>& availability) {
  // The checks run in a fixed order: no match, then no offer in the region, then more than one
  // offer. E.g. a word that matches two types, of which only one is sold in the region, leaves one
  // offer and succeeds.
  const auto matches = lookup::resolve_instance_type(type_text, types);
  if (matches.empty()) return command_error(unknown_type_message(type_text, types));

  std::vector<BidOffer> offers;
  for (const auto& match : matches) {
    if (auto offer = pair_type_with_region_auction(match, availability, region))
      offers.push_back(std::move(*offer));
  }
  if (offers.empty())
    return command_error(unavailable_message(type_text, region, matches, availability));
  if (offers.size() > 1) return command_error(ambiguous_message(type_text, offers));
  return std::move(offers.front());
}

}  // namespace qcli::commands
