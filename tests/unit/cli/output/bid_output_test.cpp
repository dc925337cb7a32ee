/*
 * Checks the bid formatters: detail text and JSON, table rows, the one-line picker and list forms,
 * the JSON listing and status colouring. Each test builds bids from the fixture's bid() default
 * and overrides only the fields under test. The absent values show which fallback each form uses:
 * a missing region is "any" in detail text, "-" in rows and lines, "unknown" in choice items and
 * null in JSON.
 */
#include "cli/output/bid_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/term/stdio.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;
using term::pretty_json;

BidModel detailed_bid() {
  auto b = bid("bid_7", BidStatus::Allocated, "2024-06-13T09:30:00Z");
  b.name = "train-7";
  b.limit_price = "4.25";
  b.instances = {"i1", "i2", "i9"};
  b.instance_quantity = 4;
  return b;
}

std::vector<fetched::InstanceEntry> two_instances() {
  // As the expected table shows, reachable_entry() supplies i1 with an SSH address and a private
  // IP, while i2 has neither.
  return {reachable_entry(), entry("i2", InstanceStatus::StatusStarting)};
}

TEST(BidDetailText, FieldsInOneColumnThenTheInstanceTable) {
  // The creation on 06-13 at 09:30 shows its age against test_now() as days and hours, "2d 2h
  // ago".
  EXPECT_EQ(bid_detail_text(detailed_bid(), two_instances(), test_now()),
            "\n"
            "Bid: train-7\n"
            "========================================\n"
            "FID:            bid_7\n"
            "Project:        proj_a\n"
            "Status:         \x1b[32mAllocated\x1b[0m\n"
            "Instance Type:  it_a\n"
            "Region:         us-east-1\n"
            "Max Price:      $4.25/hr\n"
            "Instances:      3/4\n"
            "Created:        2024-06-13T09:30:00Z (2d 2h ago)\n"
            "Created By:     member_a\n"
            "\n"
            "Instances:\n"
            "╭───┬─────────┬────────────────┬────────────────────┬────────────╮\n"
            "│ # │ Name    │ Status         │ SSH                │ Private IP │\n"
            "├───┼─────────┼────────────────┼────────────────────┼────────────┤\n"
            "│ 0 │ node-i1 │ StatusRunning  │ ubuntu@203.0.113.7 │ 10.0.0.7   │\n"
            "│ 1 │ node-i2 │ StatusStarting │ -                  │ -          │\n"
            "╰───┴─────────┴────────────────┴────────────────────┴────────────╯\n"
            "\n");
}

TEST(BidDetailText, NoInstancesNoRegionDeactivatedAndControlsMadeVisible) {
  auto b = bid("bid_8", BidStatus::Terminated, "not a time");
  b.name = "evil\x1b]0;x\x07";
  b.region.reset();
  b.deactivated_at = "2024-06-14T00:00:00Z";
  // The fixture's default limit price already holds "$2.50", so the added "$" and "/hr" give
  // "$$2.50/hr". The bid name's control bytes are printed as backslash escapes.
  EXPECT_EQ(bid_detail_text(b, {}, test_now()),
            "\n"
            "Bid: evil\\x1b]0;x\\x07\n"
            "========================================\n"
            "FID:            bid_8\n"
            "Project:        proj_a\n"
            "Status:         \x1b[31mTerminated\x1b[0m\n"
            "Instance Type:  it_a\n"
            "Region:         any\n"
            "Max Price:      $$2.50/hr\n"
            "Instances:      0/1\n"
            "Created:        not a time (unknown age)\n"
            "Created By:     member_a\n"
            "Deactivated:    2024-06-14T00:00:00Z\n"
            "\n");
}

TEST(BidDetailJson, BidMembersInByteOrderThenInstancesInGivenOrder) {
  auto b = detailed_bid();
  b.region.reset();
  auto instances = two_instances();
  // After the swap, i2 comes first in "instances", which shows the array keeps the order given
  // rather than sorting by fid.
  std::swap(instances[0], instances[1]);
  EXPECT_EQ(pretty_json(bid_detail_json(b, instances)), R"({
  "bid": {
    "created_at": "2024-06-13T09:30:00Z",
    "created_by": "member_a",
    "deactivated_at": null,
    "fid": "bid_7",
    "instance_quantity": 4,
    "instance_type": "it_a",
    "limit_price": "4.25",
    "name": "train-7",
    "project": "proj_a",
    "region": null,
    "status": "Allocated"
  },
  "instances": [
    {
      "created_at": "2024-06-15T10:00:00Z",
      "fid": "i2",
      "name": "node-i2",
      "private_ip": null,
      "region": null,
      "ssh_destination": null,
      "status": "StatusStarting"
    },
    {
      "created_at": "2024-06-15T10:00:00Z",
      "fid": "i1",
      "name": "node-i1",
      "private_ip": "10.0.0.7",
      "region": null,
      "ssh_destination": "203.0.113.7",
      "status": "StatusRunning"
    }
  ]
}
)");
}

TEST(BidDetailJson, DeactivationTimeAndRegionWhenPresentAndAnEmptyInstanceArray) {
  auto b = detailed_bid();
  b.deactivated_at = "2024-06-14T00:00:00Z";
  b.status = BidStatus::Paused;
  // Paused and deactivated_at come through as given, and an empty instance list yields [] rather
  // than null.
  const auto doc = bid_detail_json(b, {});
  EXPECT_EQ(doc.at("bid").at("deactivated_at"), "2024-06-14T00:00:00Z");
  EXPECT_EQ(doc.at("bid").at("region"), "us-east-1");
  EXPECT_EQ(doc.at("bid").at("status"), "Paused");
  EXPECT_EQ(doc.at("instances").dump(), "[]");
}

TEST(BidTableRows, LooksUpTypeAndCreatorWithFallbacks) {
  auto known = bid("b1", BidStatus::Allocated, "2024-06-14T09:30:00Z");
  known.instances = {"i1", "i2", "i3"};
  known.instance_quantity = 4;
  auto unknown = bid("b2", BidStatus::Paused, "garbage");
  unknown.instance_type = "it_gone";
  unknown.created_by = "member_nameless";
  unknown.region.reset();
  // Only it_a is in the type map, so b2's it_gone falls back to "Unknown". member_nameless has no
  // entry in creators, so its fid is shown as it is.
  const fetched::InstanceTypeMap types = {{"it_a", instance_type("it_a", "8xh100", 8, "H100")}};
  const NameMap creators = {{"member_a", "alice"}};

  // The garbage creation time yields "unknown age". "3/4" counts three listed instances against a
  // quantity of 4; b2 lists none against the default quantity of 1, giving "0/1".
  const auto rows = bid_table_rows(std::vector{known, unknown}, types, creators, test_now());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cells_of(rows[0]),
            (std::vector<std::string>{"bid-b1", "8xh100", "us-east-1", "\x1b[32mAllocated\x1b[0m",
                                      "3/4", "alice", "1d 2h ago"}));
  EXPECT_EQ(cells_of(rows[1]),
            (std::vector<std::string>{"bid-b2", "Unknown", "-", "\x1b[35mPaused\x1b[0m", "0/1",
                                      "member_nameless", "unknown age"}));
}

TEST(BidLines, RegionFallbacksDifferPerLine) {
  auto with_region = bid("b1", BidStatus::Allocated, "t");
  with_region.instances = {"i1", "i2", "i3"};
  with_region.instance_quantity = 4;
  auto without = bid("b2", BidStatus::Open, "t");
  without.region.reset();
  const std::vector bids = {with_region, without};
  // Choice items spell out project, region and status. bid_lines joins name, raw type fid, region,
  // status and counts with " | ". The two forms use different placeholders for the missing region.
  EXPECT_EQ(texts(bid_choice_items(bids)),
            (Lines{"bid-b1 (project: proj_a, region: us-east-1, status: Allocated)",
                   "bid-b2 (project: proj_a, region: unknown, status: Open)"}));
  EXPECT_EQ(texts(bid_lines(bids)), (Lines{"bid-b1 | it_a | us-east-1 | Allocated | 3/4",
                                           "bid-b2 | it_a | - | Open | 0/1"}));
}

TEST(BidJson, EveryMemberInByteOrderWithNullsForAbsentValues) {
  auto b = bid("bid_1", BidStatus::Preempting, "2024-06-01T00:00:00Z");
  b.instance_type = "it_gone";
  b.instances = {"i1", "i2"};
  b.region.reset();
  b.created_by = "member_nameless";
  // The NameMap has no entry for member_nameless, so created_by_name is null while created_by
  // keeps the fid. limit_price is the raw string, without the "/hr" the text forms add.
  const auto doc = nlohmann::json{{"bids", bid_json(std::vector{b}, NameMap{{"m", "x"}})}};
  EXPECT_EQ(pretty_json(doc), R"({
  "bids": [
    {
      "created_at": "2024-06-01T00:00:00Z",
      "created_by": "member_nameless",
      "created_by_name": null,
      "fid": "bid_1",
      "instance_quantity": 1,
      "instance_type": "it_gone",
      "instances": [
        "i1",
        "i2"
      ],
      "limit_price": "$2.50",
      "name": "bid-bid_1",
      "project": "proj_a",
      "region": null,
      "status": "Preempting"
    }
  ]
}
)");
}

TEST(BidJson, NamesAKnownCreator) {
  const auto b = bid("bid_1", BidStatus::Open, "t");
  const auto obj = bid_json_object(b, NameMap{{"member_a", "alice"}});
  EXPECT_EQ(obj.at("created_by_name"), "alice");
  EXPECT_EQ(obj.at("region"), "us-east-1");
  // An empty bid list still gives a JSON array.
  EXPECT_TRUE(bid_json(std::vector<BidModel>{}, {}).is_array());
}

TEST(ColourBidStatus, WrapsTheWordInItsColour) {
  // Each status maps to its own escape prefix, though Open and Preempting share one.
  const std::pair<BidStatus, std::string_view> cases[] = {
      {BidStatus::Open, "\x1b[33mOpen\x1b[0m"},
      {BidStatus::Allocated, "\x1b[32mAllocated\x1b[0m"},
      {BidStatus::Preempting, "\x1b[33mPreempting\x1b[0m"},
      {BidStatus::Terminated, "\x1b[31mTerminated\x1b[0m"},
      {BidStatus::Paused, "\x1b[35mPaused\x1b[0m"},
  };
  for (const auto& [status, expected] : cases) EXPECT_EQ(colour_bid_status(status), expected);
}

}  // namespace
}  // namespace qcli::output
