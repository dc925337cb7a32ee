#include "cli/util/colours.h"

namespace qcli::util {

using client::models::BidStatus;
using client::models::KubernetesClusterStatus;

std::string paint(std::string_view colour, std::string_view text) {
  std::string out;
  out.reserve(colour.size() + text.size() + kReset.size());
  out.append(colour).append(text).append(kReset);
  return out;
}

std::string colour_bid_status(BidStatus status) {
  std::string_view colour = kYellow;  // Open and Preempting
  switch (status) {
    case BidStatus::Allocated:
      colour = kGreen;
      break;
    case BidStatus::Terminated:
      colour = kRed;
      break;
    case BidStatus::Paused:
      colour = kMagenta;
      break;
    case BidStatus::Open:
    case BidStatus::Preempting:
      break;
  }
  return paint(colour, client::models::bid_status_text(status));
}

std::string colour_cluster_status(KubernetesClusterStatus status) {
  std::string_view colour = kYellow;  // Pending
  if (status == KubernetesClusterStatus::Available) colour = kGreen;
  if (status == KubernetesClusterStatus::Terminated) colour = kRed;
  return paint(colour, client::models::cluster_status_text(status));
}

}  // namespace qcli::util
