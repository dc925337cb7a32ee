/*
 * Paints the text of a bid or cluster status with a colour picked from its value through
 * util::paint; yellow is the starting colour, and only the listed states override it.
 */
#include "cli/output/status_colours.h"

#include <string_view>

#include "cli/util/colours.h"

namespace qcli::output {

using client::models::BidStatus;
using client::models::KubernetesClusterStatus;

std::string colour_bid_status(BidStatus status) {
  std::string_view colour = util::kYellow;  // Open and Preempting
  switch (status) {
    case BidStatus::Allocated:
      colour = util::kGreen;
      break;
    case BidStatus::Terminated:
      colour = util::kRed;
      break;
    case BidStatus::Paused:
      colour = util::kMagenta;
      break;
    case BidStatus::Open:
    case BidStatus::Preempting:
      break;
  }
  return util::paint(colour, client::models::bid_status_text(status));
}

std::string colour_cluster_status(KubernetesClusterStatus status) {
  std::string_view colour = util::kYellow;  // Pending
  // Available and Terminated are distinct values, so at most one of the two overrides applies;
  // Pending keeps yellow.
  if (status == KubernetesClusterStatus::Available) colour = util::kGreen;
  if (status == KubernetesClusterStatus::Terminated) colour = util::kRed;
  return util::paint(colour, client::models::cluster_status_text(status));
}

}  // namespace qcli::output
