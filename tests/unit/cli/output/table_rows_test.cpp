/*
 * Builds table rows for bids, instances, clusters and GPU availability from fixture records and
 * compares each row's cells as plain strings. The tests cover lookups through the type, creator
 * and project maps and their fallbacks, and counts and ages derived against the fixed test_now().
 * They also check that control bytes in service text are escaped while the code's own status
 * colours pass through. The last test renders whole tables, whose header comes from the row type
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output/availability_rows.h"
#include "cli/output/bid_rows.h"
#include "cli/output/cluster_rows.h"
#include "cli/output/instance_rows.h"
#include "cli/output/row_table.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

template <class Row>
std::vector<std::string> cells_of(const Row& row) {
  std::vector<std::string> out;
  for (const auto cell : row.cells()) out.emplace_back(cell);
  return out;
}

TEST(BidTableRows, LooksUpTypeAndCreatorWithFallbacks) {
  auto known = bid("b1", BidStatus::Allocated, "2024-06-14T09:30:00Z");
  known.instances = {"i1", "i2", "i3"};
  known.instance_quantity = 4;
  auto unknown = bid("b2", BidStatus::Paused, "garbage");
  unknown.instance_type = "it_gone";
  unknown.created_by = "member_nameless";
  unknown.region.reset();
  const fetched::InstanceTypeMap types = {{"it_a", instance_type("it_a", "8xh100", 8, "H100")}};
  const NameMap creators = {{"member_a", "alice"}};

  // The first bid resolves every lookup: three listed instances of a quantity of 4 give "3/4". The
  // second falls back at each step: a type id missing from the map gives "Unknown", an unset
  // region "-", an unmapped creator its raw id, and an unparseable time "unknown age".
  const auto rows = bid_table_rows(std::vector{known, unknown}, types, creators, test_now());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cells_of(rows[0]),
            (std::vector<std::string>{"bid-b1", "8xh100", "us-east-1", "\x1b[32mAllocated\x1b[0m",
                                      "3/4", "alice", "1d 2h ago"}));
  EXPECT_EQ(cells_of(rows[1]),
            (std::vector<std::string>{"bid-b2", "Unknown", "-", "\x1b[35mPaused\x1b[0m", "0/1",
                                      "member_nameless", "unknown age"}));
}

TEST(InstanceTableRows, NumbersFromZeroAndDashesForMissingAddresses) {
  auto reachable = entry("i1", InstanceStatus::StatusRunning);
  reachable.instance.ssh_destination = "203.0.113.7";
  reachable.instance.private_ip = "10.0.0.7";
  // Rows are numbered from 0 in input order, and the SSH cell prefixes the destination with
  // ubuntu@. The second entry sets neither address and shows "-" in both cells.
  const auto rows =
      instance_table_rows(std::vector{reachable, entry("i2", InstanceStatus::StatusStopping)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cells_of(rows[0]), (std::vector<std::string>{"0", "node-i1", "StatusRunning",
                                                         "ubuntu@203.0.113.7", "10.0.0.7"}));
  EXPECT_EQ(cells_of(rows[1]),
            (std::vector<std::string>{"1", "node-i2", "StatusStopping", "-", "-"}));
}

TEST(ClusterTableRows, ProjectNameActiveCountAndAge) {
  auto known = cluster("c1", KubernetesClusterStatus::Available, "2024-06-15T09:00:00Z");
  known.instances = {"i1", "i2", "i3", "i4", "i5"};
  auto orphan = cluster("c2", KubernetesClusterStatus::Pending, "2024-06-15T11:58:30Z");
  orphan.project = "proj_gone";
  const NameMap projects = {{"proj_a", "research"}};
  // Only active instances that also belong to the cluster count: of i1 to i5 only i2 and i5 are
  // active, giving "2". A project id missing from the map shows as lowercase "unknown".
  const FidSet active = {"i2", "i5", "i_other"};

  const auto rows = cluster_table_rows(std::vector{known, orphan}, projects, active, test_now());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cells_of(rows[0]),
            (std::vector<std::string>{"cl-c1", "research", "us-east-1", "\x1b[32mAvailable\x1b[0m",
                                      "2", "3h 0m ago"}));
  EXPECT_EQ(cells_of(rows[1]), (std::vector<std::string>{"cl-c2", "unknown", "us-east-1",
                                                         "\x1b[33mPending\x1b[0m", "0", "1m ago"}));
}

AvailabilityEntry h100_entry() {
  return {.name = "8xh100",
          .fid = "it_h100",
          .gpu_type = "H100",
          .region = "us-central1-a",
          .spot_price = "$12.00",
          .win_price = "$9.50",
          .gpu_count = 8,
          .gpu_memory_gb = 80,
          .ram_gb = 1800,
          .capacity = -1};
}

TEST(AvailabilityRows, NormalAndWideCells) {
  auto entry = h100_entry();
  // The normal row joins count and type as "8x H100", while the wide row splits them and adds GB
  // to both memory sizes. Both row kinds append /hr to each price.
  EXPECT_EQ(cells_of(availability_row(entry)),
            (std::vector<std::string>{"8xh100", "it_h100", "8x H100", "us-central1-a", "-1",
                                      "$12.00/hr", "$9.50/hr"}));
  EXPECT_EQ(cells_of(availability_wide_row(entry)),
            (std::vector<std::string>{"8xh100", "it_h100", "H100", "8", "80GB", "1800GB",
                                      "us-central1-a", "-1", "$12.00/hr", "$9.50/hr"}));
  // With no win price, both row kinds show a bare "-" without the /hr suffix.
  entry.win_price.reset();
  EXPECT_EQ(availability_row(entry).win_price, "-");
  EXPECT_EQ(availability_wide_row(entry).win_price, "-");
}

// Every service text of a row reaches the terminal with its controls shown; our colours stay.
TEST(RowsOfHostileServiceTexts, ShowControlsAndKeepOurColours) {
  constexpr std::string_view kEvil = "\x1b]0;pwn\x07\xc2\x9b";
  constexpr std::string_view kShown = "\\x1b]0;pwn\\x07\\u009b";
  // with() appends the control bytes to a base text and shown() appends their escaped form, so
  // each expected cell reads as its base plus the escape.
  const auto with = [&](std::string_view base) { return std::string(base) + std::string(kEvil); };
  const auto shown = [&](std::string_view base) { return std::string(base) + std::string(kShown); };

  auto b = bid("b1", BidStatus::Open, "2024-06-15T11:00:00Z");
  b.name = with("n");
  b.region = with("r");
  b.created_by = with("member_gone");
  const fetched::InstanceTypeMap types = {{"it_a", instance_type("it_a", with("t"), 8, "H100")}};
  // The status colour survives because the code adds it itself. Only service texts are escaped,
  // including the creator id shown when no name is found.
  EXPECT_EQ(cells_of(bid_table_rows(std::vector{b}, types, {}, test_now())[0]),
            (std::vector<std::string>{shown("n"), shown("t"), shown("r"), "\x1b[33mOpen\x1b[0m",
                                      "0/1", shown("member_gone"), "1h 0m ago"}));

  auto c = cluster("c1", KubernetesClusterStatus::Available, "2024-06-15T11:00:00Z");
  c.name = with("c");
  c.region = with("r");
  const auto cluster_cells =
      cells_of(cluster_table_rows(std::vector{c}, {{"proj_a", with("p")}}, {}, test_now())[0]);
  EXPECT_EQ(std::vector(cluster_cells.begin(), cluster_cells.begin() + 3),
            (std::vector<std::string>{shown("c"), shown("p"), shown("r")}));

  auto e = entry("i1", InstanceStatus::StatusRunning);
  e.instance.name = with("i");
  e.instance.ssh_destination = with("h");
  e.instance.private_ip = with("10.0.0.1");
  // The "ubuntu@" prefix stays as it is, while the host after it is escaped.
  EXPECT_EQ(cells_of(instance_table_rows(std::vector{e})[0]),
            (std::vector<std::string>{"0", shown("i"), "StatusRunning", "ubuntu@" + shown("h"),
                                      shown("10.0.0.1")}));

  auto a = h100_entry();
  a.name = with("a");
  a.gpu_type = with("g");
  a.region = with("r");
  a.spot_price = with("1");
  // The fid keeps its plain value and "/hr" follows the escaped price, so each field is escaped
  // before it is formatted.
  EXPECT_EQ(cells_of(availability_row(a)),
            (std::vector<std::string>{shown("a"), "it_h100", "8x " + shown("g"), shown("r"), "-1",
                                      shown("1") + "/hr", "$9.50/hr"}));
}

TEST(RenderRowTable, HeadersFollowTheRowType) {
  // With no rows, the table is only borders and the header row, and each column is as wide as its
  // header plus one space on each side.
  const auto table = render_row_table(instance_table_rows(std::vector<fetched::InstanceEntry>{}));
  EXPECT_EQ(table,
            "╭───┬──────┬────────┬─────┬────────────╮\n"
            "│ # │ Name │ Status │ SSH │ Private IP │\n"
            "├───┼──────┼────────┼─────┼────────────┤\n"
            "╰───┴──────┴────────┴─────┴────────────╯\n");
  const auto wide = render_row_table(std::vector{availability_wide_row(h100_entry())});
  EXPECT_TRUE(wide.starts_with("╭")) << wide;
  // Only the header is matched, by substring, because the data row's widths depend on the entry.
  EXPECT_NE(wide.find("│ Name   │ FID     │ GPU Type │ GPU Count │ GPU Mem │ RAM    │ Region"),
            std::string::npos)
      << wide;
}

}  // namespace
}  // namespace qcli::output
