#pragma once
// The status words of bids and clusters in their fixed ANSI colours.

#include <string>

#include "client/models/statuses.h"

namespace qcli::output {

std::string colour_bid_status(client::models::BidStatus status);
std::string colour_cluster_status(client::models::KubernetesClusterStatus status);

}  // namespace qcli::output
