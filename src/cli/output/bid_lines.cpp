#include "cli/output/bid_lines.h"

#include <fmt/format.h>

namespace qcli::output {

using client::models::bid_status_text;

std::vector<std::string> bid_choice_items(std::span<const client::models::BidModel> bids) {
  std::vector<std::string> lines;
  lines.reserve(bids.size());
  for (const auto& bid : bids) {
    lines.push_back(fmt::format("{} (project: {}, region: {}, status: {})", bid.name, bid.project,
                                bid.region.value_or("unknown"), bid_status_text(bid.status)));
  }
  return lines;
}

std::vector<std::string> bid_lines(std::span<const client::models::BidModel> bids) {
  std::vector<std::string> lines;
  lines.reserve(bids.size());
  for (const auto& bid : bids) {
    lines.push_back(fmt::format("{} | {} | {} | {} | {}/{}", bid.name, bid.instance_type,
                                bid.region.value_or("-"), bid_status_text(bid.status),
                                bid.instances.size(), bid.instance_quantity));
  }
  return lines;
}

}  // namespace qcli::output
