/*
 * Checks that colour_bid_status and colour_cluster_status wrap each status word in an SGR colour
 * sequence followed by a reset. Also checks that display_width counts columns as a terminal shows
 * them. Colour sequences count zero, wide and fullwidth characters two, and combining marks and
 * the zero-width space nothing. An invalid byte counts one, as the replacement character shown for
 * it.
 */
#include "cli/util/colours.h"

#include <gtest/gtest.h>

#include <utility>

#include "cli/util/display_width.h"

namespace qcli::util {
namespace {

using client::models::BidStatus;
using client::models::KubernetesClusterStatus;

TEST(ColourBidStatus, WrapsTheWordInItsColour) {
  // Open and Preempting share one colour code, so only the word tells those two apart.
  const std::pair<BidStatus, std::string_view> cases[] = {
      {BidStatus::Open, "\x1b[33mOpen\x1b[0m"},
      {BidStatus::Allocated, "\x1b[32mAllocated\x1b[0m"},
      {BidStatus::Preempting, "\x1b[33mPreempting\x1b[0m"},
      {BidStatus::Terminated, "\x1b[31mTerminated\x1b[0m"},
      {BidStatus::Paused, "\x1b[35mPaused\x1b[0m"},
  };
  for (const auto& [status, expected] : cases) EXPECT_EQ(colour_bid_status(status), expected);
}

TEST(ColourClusterStatus, WrapsTheWordInItsColour) {
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Pending), "\x1b[33mPending\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Available), "\x1b[32mAvailable\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Terminated),
            "\x1b[31mTerminated\x1b[0m");
}

TEST(DisplayWidth, CountsTerminalColumns) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {"Allocated", 9},
      {"\x1b[32mAllocated\x1b[0m", 9},  // colours take no room
      {"\x1b[1;38;5;208mx\x1b[0m", 1},
      {"日本語", 6},      // wide
      {"ＡＢ", 4},        // fullwidth
      {"caf\u00e9", 4},   // precomposed
      {"cafe\u0301", 4},  // combining accent takes none
      {"a\u200bb", 2},    // zero-width space
      {"\xff", 1},        // a bad byte shows as one replacement character
  };
  for (const auto& [text, width] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(display_width(text), width);
  }
}

}  // namespace
}  // namespace qcli::util
