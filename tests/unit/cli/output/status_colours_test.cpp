/*
 * Checks that each bid and cluster status renders as its own word, wrapped in a colour escape and
 * closed by the reset sequence, so colour never runs into the next cell.
 */
#include "cli/output/status_colours.h"

#include <gtest/gtest.h>

#include <utility>

namespace qcli::output {
namespace {

using client::models::BidStatus;
using client::models::KubernetesClusterStatus;

TEST(ColourBidStatus, WrapsTheWordInItsColour) {
  const std::pair<BidStatus, std::string_view> cases[] = {
      {BidStatus::Open, "\x1b[33mOpen\x1b[0m"},
      {BidStatus::Allocated, "\x1b[32mAllocated\x1b[0m"},
      {BidStatus::Preempting, "\x1b[33mPreempting\x1b[0m"},
      {BidStatus::Terminated, "\x1b[31mTerminated\x1b[0m"},
      {BidStatus::Paused, "\x1b[35mPaused\x1b[0m"},
  };
  // All five bid statuses are checked; Open and Preempting expect the same colour code.
  for (const auto& [status, expected] : cases) EXPECT_EQ(colour_bid_status(status), expected);
}

TEST(ColourClusterStatus, WrapsTheWordInItsColour) {
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Pending), "\x1b[33mPending\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Available), "\x1b[32mAvailable\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Terminated),
            "\x1b[31mTerminated\x1b[0m");
}

}  // namespace
}  // namespace qcli::output
