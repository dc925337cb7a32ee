/*
 * Builds one plain string per bid for the two kinds of list a user picks from, with each value
 * from the bid passed through escape_controls. The two forms differ in their fallback for an
 * absent region: "unknown" in the choice items, "-" in the picker lines.
 */
#include "cli/output/bid_lines.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

namespace qcli::output {

using client::models::bid_status_text;
using term::escape_controls;

std::vector<std::string> bid_choice_items(std::span<const client::models::BidModel> bids) {
  std::vector<std::string> lines;
  // Reserving one slot per bid keeps the loop from reallocating; an empty span gives an empty
  // vector.
  lines.reserve(bids.size());
  for (const auto& bid : bids) {
    lines.push_back(fmt::format("{} (project: {}, region: {}, status: {})",
                                escape_controls(bid.name), escape_controls(bid.project),
                                escape_controls(bid.region.value_or("unknown")),
                                bid_status_text(bid.status)));
  }
  return lines;
}

std::vector<std::string> bid_lines(std::span<const client::models::BidModel> bids) {
  std::vector<std::string> lines;
  lines.reserve(bids.size());
  for (const auto& bid : bids) {
    // The last field is attached instances over the quantity asked for, e.g. "1/4" for one of
    // four.
    lines.push_back(
        fmt::format("{} | {} | {} | {} | {}/{}", escape_controls(bid.name),
                    escape_controls(bid.instance_type), escape_controls(bid.region.value_or("-")),
                    bid_status_text(bid.status), bid.instances.size(), bid.instance_quantity));
  }
  return lines;
}

}  // namespace qcli::output
