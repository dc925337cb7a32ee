/*
 * Builds the texts shown around bid creation. The dry-run summary is the bid's fields, then the
 * spot market, then a closing line. There is also a confirmation text for a created bid and its
 * JSON object. Names, FIDs, regions and auction prices pass through escape_controls. The max price
 * goes through price_two_decimals with a "$", while market prices keep their sent text.
 */
#include "cli/output/bid_creation_text.h"

#include <fmt/format.h>

#include "cli/output/bid_json.h"
#include "cli/output/price_text.h"
#include "cli/term/control_escape.h"
#include "cli/util/colours.h"

namespace qcli::output {
namespace {

using term::escape_controls;

std::string bid_lines(const DryRunBid& bid) {
  std::string text = "\nDry run - would create bid:\n";
  // The labels are padded so every value starts in the same column.
  text += fmt::format("  Name:           {}\n", escape_controls(bid.name));
  text += fmt::format("  Project:        {} ({})\n", escape_controls(bid.project.name),
                      escape_controls(bid.project.fid));
  text += fmt::format("  Instance Type:  {} ({})\n", escape_controls(bid.type.name),
                      escape_controls(bid.type.fid));
  text += fmt::format("  Region:         {}\n", escape_controls(bid.region));
  text += fmt::format("  Max Price:      ${}/hr\n", price_two_decimals(bid.max_price));
  text += fmt::format("  Num Instances:  {}\n", bid.num_instances);
  // The cluster line appears only when the bid names a cluster.
  if (bid.cluster_fid)
    text += fmt::format("  K8s Cluster:    {}\n", escape_controls(*bid.cluster_fid));
  return text;
}

std::string market_lines(const DryRunBid& bid) {
  const auto& auction = bid.auction;
  std::string text = "\nSpot Market:\n";
  text += fmt::format("  Capacity:   {} instances\n", auction.capacity);
  text += fmt::format("  Spot Price: {}/hr\n", escape_controls(auction.last_instance_price));
  // Without a lowest allocated price, the Win Price line is left out entirely.
  if (auction.lowest_allocated_price)
    text += fmt::format("  Win Price:  {}/hr\n", escape_controls(*auction.lowest_allocated_price));
  // The flag is taken from the bid as given; this only paints the warning yellow, mixing the
  // formatted max price with the sent spot price.
  if (bid.below_spot_price) {
    text += "\n" + util::paint(util::kYellow,
                               fmt::format("Warning: Max price ${}/hr is below spot price {}/hr",
                                           price_two_decimals(bid.max_price),
                                           escape_controls(auction.last_instance_price)));
    text += "\n";
  }
  return text;
}

}  // namespace

std::string dry_run_text(const DryRunBid& bid) {
  // Each part begins with "\n", so the sections are separated by blank lines.
  return bid_lines(bid) + market_lines(bid) + "\nConfiguration valid. No bid created (dry run).\n";
}

std::string created_bid_text(const client::models::BidModel& bid) {
  // The status is shown through bid_status_text rather than as its raw value.
  return fmt::format("\nBid created successfully!\n  Name:   {}\n  FID:    {}\n  Status: {}\n\n",
                     escape_controls(bid.name), escape_controls(bid.fid),
                     client::models::bid_status_text(bid.status));
}

nlohmann::json created_bid_json(const client::models::BidModel& bid) {
  // The listing's object without what only a listing shows: who created the bid, its instances.
  nlohmann::json object = bid_json_object(bid, NameMap{});
  // Erasing a key the object lacks does nothing, so these lines hold whichever fields
  // bid_json_object wrote.
  object.erase("created_by");
  object.erase("created_by_name");
  object.erase("instances");
  return object;
}

}  // namespace qcli::output
