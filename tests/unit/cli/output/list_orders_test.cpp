/*
 * Checks the sorting helpers that put clusters, bids, availability entries and instances into
 * display order. Each sorts in place, ranking records by status and then by creation time newest
 * first, or by the natural order of names. Records that compare equal stay in their input order.
 * The keys and fids helpers turn sorted records into lists of strings, so a whole order can be
 * checked in one assertion.
 */
#include "cli/output/list_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

// Applies key to each record in turn, giving one string per record in the same order.
template <class Record, class Key>
std::vector<std::string> keys(const std::vector<Record>& records, Key key) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(key(r));
  return out;
}
std::vector<std::string> fids(const auto& records) {
  return keys(records, [](const auto& r) { return r.fid; });
}

TEST(ClusterOrder, StatusRankThenNewestWithTiesInInputOrder) {
  std::vector<KubernetesClusterModel> clusters = {
      cluster("t1", KubernetesClusterStatus::Terminated, "2024-09-01T00:00:00Z"),
      cluster("p1", KubernetesClusterStatus::Pending, "2024-05-01T00:00:00Z"),
      cluster("a_old", KubernetesClusterStatus::Available, "2024-01-01T00:00:00Z"),
      cluster("a_tie1", KubernetesClusterStatus::Available, "2024-03-01T00:00:00Z"),
      cluster("a_new", KubernetesClusterStatus::Available, "2024-04-01T00:00:00Z"),
      cluster("a_tie2", KubernetesClusterStatus::Available, "2024-03-01T00:00:00Z"),
  };
  cluster_order(clusters);
  // Available clusters come first, newest first, with a_tie1 before a_tie2 as in the input.
  // Pending and then terminated follow, however new they are.
  EXPECT_EQ(fids(clusters),
            (std::vector<std::string>{"a_new", "a_tie1", "a_tie2", "a_old", "p1", "t1"}));
}

TEST(BidOrder, StatusRankBeatsCreationTime) {
  std::vector<BidModel> bids = {
      bid("term", BidStatus::Terminated, "2024-12-01T00:00:00Z"),
      bid("paused", BidStatus::Paused, "2024-11-01T00:00:00Z"),
      bid("pre", BidStatus::Preempting, "2024-10-01T00:00:00Z"),
      bid("open_old", BidStatus::Open, "2024-01-01T00:00:00Z"),
      bid("open_new", BidStatus::Open, "2024-09-01T00:00:00Z"),
      bid("alloc", BidStatus::Allocated, "2023-01-01T00:00:00Z"),
      bid("open_tie", BidStatus::Open, "2024-01-01T00:00:00Z"),
  };
  bid_order(bids);
  // The expected ranks run Allocated, Open, Preempting, Paused, Terminated, so the 2023 allocated
  // bid still leads. open_old and open_tie share a time and keep their input order.
  EXPECT_EQ(fids(bids), (std::vector<std::string>{"alloc", "open_new", "open_old", "open_tie",
                                                  "pre", "paused", "term"}));
}

TEST(BidOrder, ManyTiesKeepTheirInputOrder) {
  // Enough records that a non-stable sort would move equal ones.
  std::vector<BidModel> bids;
  for (int i = 0; i < 64; ++i) {
    bids.push_back(bid(std::to_string(i), i % 2 ? BidStatus::Open : BidStatus::Allocated,
                       i % 4 < 2 ? "2024-01-01T00:00:00Z" : "2024-02-01T00:00:00Z"));
  }
  // Builds the expected order with stable partitions. Allocated bids (even i) move ahead of Open
  // ones, then within each half of 32 the February bids go first, and each step keeps the input
  // order among equals.
  auto expected = bids;
  std::ranges::stable_partition(expected,
                                [](const BidModel& b) { return b.status == BidStatus::Allocated; });
  for (auto half : {std::span(expected).first(32), std::span(expected).last(32)}) {
    std::ranges::stable_partition(
        half, [](const BidModel& b) { return b.created_at.starts_with("2024-02"); });
  }
  bid_order(bids);
  EXPECT_EQ(fids(bids), fids(expected));
}

TEST(BidRecencyOrder, NewestFirstComparingTextsByteByByte) {
  std::vector<BidModel> bids = {
      bid("a", BidStatus::Allocated, "2024-01-01T00:00:00Z"),
      bid("prefix", BidStatus::Open, "2024-01-01T00:00:00"),  // a prefix sorts as older
      bid("b", BidStatus::Terminated, "2024-02-01T00:00:00Z"),
      bid("a_tie", BidStatus::Open, "2024-01-01T00:00:00Z"),
  };
  bid_recency_order(bids);
  // Status plays no part here; prefix lacks the trailing Z, so it sorts after the otherwise equal
  // texts of a and a_tie.
  EXPECT_EQ(fids(bids), (std::vector<std::string>{"b", "a", "a_tie", "prefix"}));
}

TEST(AvailabilityOrder, NaturalNameThenNaturalRegion) {
  auto e = [](std::string name, std::string region, std::string fid) {
    AvailabilityEntry entry;
    entry.name = std::move(name);
    entry.region = std::move(region);
    entry.fid = std::move(fid);
    return entry;
  };
  std::vector<AvailabilityEntry> entries = {
      e("10xa100", "us-east-1", "1"),
      e("2xa100", "us-west-10", "2"),
      e("2xa100", "us-west-9", "3"),
      e("2xa100", "us-west-9", "4"),
  };
  availability_order(entries);
  // Natural order compares digit runs as numbers, so 2xa100 precedes 10xa100 and us-west-9
  // precedes us-west-10. Fids 3 and 4 tie and stay in input order.
  EXPECT_EQ(fids(entries), (std::vector<std::string>{"3", "4", "2", "1"}));
}

TEST(InstanceNameOrder, NaturalOrderOfNamesKeepsTies) {
  std::vector<InstanceModel> instances = {
      instance("x", InstanceStatus::StatusRunning), instance("a", InstanceStatus::StatusNew),
      instance("b", InstanceStatus::StatusNew), instance("c", InstanceStatus::StatusNew)};
  instances[0].name = "node10";
  instances[1].name = "node2";
  instances[2].name = "node 1";
  instances[3].name = "node1";  // equal to "node 1": white space is skipped
  instance_name_order(instances);
  // node1 and node 1 tie and keep b before c; both come before node2, and node10 comes last.
  EXPECT_EQ(fids(instances), (std::vector<std::string>{"b", "c", "a", "x"}));
}

// Names sharing a long beginning are ordered as natural order says of the whole names: a digit
// run or a character that starts inside the shared bytes is compared whole.
TEST(InstanceNameOrder, NamesThatShareTheirBeginningCompareWhole) {
  const std::string shared(5000, 'n');
  const std::vector<std::pair<std::string, std::string>> before = {
      {shared + "x12", shared + "x100"},       // "12" < "100", though "2" > "00"
      {shared + "x012", shared + "x02"},       // runs from "0" compare digit by digit
      {shared + "\u00e9", shared + "\u00eb"},  // é < ë, sharing their lead byte
      {shared + "a b2", shared + "ab10"},      // white space skipped, 2 < 10
      {shared + "9", shared + "10"},
  };
  for (const auto& [low, high] : before) {
    std::vector<InstanceModel> instances = {instance("high", InstanceStatus::StatusNew),
                                            instance("low", InstanceStatus::StatusNew)};
    // Each pair is placed high first, so a passing result shows that the sort moved the lower name
    // ahead.
    instances[0].name = high;
    instances[1].name = low;
    instance_name_order(instances);
    // The failure message shows only the tail after the shared prefix.
    EXPECT_EQ(fids(instances), (std::vector<std::string>{"low", "high"})) << low.substr(5000);
  }
}

TEST(InstanceRecencyOrder, NewestInstanceFirst) {
  auto e = [](std::string fid, std::string created_at) {
    auto i = instance(std::move(fid), InstanceStatus::StatusRunning);
    i.created_at = std::move(created_at);
    // The project and the true flag are fixed; only created_at differs between entries.
    return SshPickerEntry{i, "proj_a", true};
  };
  std::vector<SshPickerEntry> entries = {
      e("old", "2024-01-01T00:00:00Z"), e("tie1", "2024-03-01T00:00:00Z"),
      e("new", "2024-05-01T00:00:00Z"), e("tie2", "2024-03-01T00:00:00Z")};
  instance_recency_order(entries);
  // tie1 and tie2 share a time and stay in input order behind the newest entry.
  EXPECT_EQ(keys(entries, [](const SshPickerEntry& p) { return p.instance.fid; }),
            (std::vector<std::string>{"new", "tie1", "tie2", "old"}));
}

}  // namespace
}  // namespace qcli::output
