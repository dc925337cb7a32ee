/*
 * Checks the single-bid detail view in both output forms. bid_detail_text lays the bid's fields
 * out in one labelled column and then adds an instance table. bid_detail_json nests the bid under
 * "bid" and the instances under "instances". detailed_bid and two_instances build the shared
 * inputs on top of the fixture defaults, so any field not set here comes from the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output/bid_detail.h"
#include "cli/output/bid_detail_json.h"
#include "cli/output/json_document.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

BidModel detailed_bid() {
  auto b = bid("bid_7", BidStatus::Allocated, "2024-06-13T09:30:00Z");
  b.name = "train-7";
  b.limit_price = "4.25";
  // Three listed instances against a quantity of 4 give the "Instances: 3/4" line.
  b.instances = {"i1", "i2", "i9"};
  b.instance_quantity = 4;
  return b;
}

std::vector<fetched::InstanceEntry> two_instances() {
  auto first = entry("i1", InstanceStatus::StatusRunning);
  // Only the first instance gets an address and a private IP. The second row therefore shows "-"
  // in both cells, while the first SSH cell gains the "ubuntu@" prefix.
  first.instance.ssh_destination = "203.0.113.7";
  first.instance.private_ip = "10.0.0.7";
  return {first, entry("i2", InstanceStatus::StatusStarting)};
}

TEST(BidDetailText, FieldsInOneColumnThenTheInstanceTable) {
  // Ages are measured against test_now(); the creation on 06-13 at 09:30 prints as days and hours,
  // "2d 2h ago".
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
  // An absent region prints "any", an unparseable time prints "(unknown age)", and the Deactivated
  // line appears only when deactivated_at is set. The fixture's default limit price already holds
  // "$2.50", so adding "$" and "/hr" yields "$$2.50/hr".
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
  // After the swap, i2 comes first, showing that the instances array keeps the given order while
  // the members inside each object are sorted by byte order.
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
  // With no instances, the array is still present and empty rather than null.
  const auto doc = bid_detail_json(b, {});
  EXPECT_EQ(doc.at("bid").at("deactivated_at"), "2024-06-14T00:00:00Z");
  EXPECT_EQ(doc.at("bid").at("region"), "us-east-1");
  EXPECT_EQ(doc.at("bid").at("status"), "Paused");
  EXPECT_EQ(doc.at("instances").dump(), "[]");
}

}  // namespace
}  // namespace qcli::output
