/*
 * Checks how availability, bid, cluster and instance rows turn fixture records into table cells.
 * Availability rows are checked in a normal and a wide layout, and each row builder is checked on
 * service text that carries terminal control bytes. Records and test_now() come from the fixture
 * helpers, and cells_of flattens a row into its strings for comparison.
 */
#include "cli/output/availability_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output/bid_output.h"
#include "cli/output/cluster_output.h"
#include "cli/output/instance_output.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

TEST(AvailabilityRows, NormalAndWideCells) {
  // The normal row folds GPU count and type into one cell, "8x H100". The wide row splits them
  // into "H100" and "8" and adds the memory and storage cells, giving ten cells against seven.
  auto entry = h100_entry();
  EXPECT_EQ(cells_of(availability_row(entry)),
            (std::vector<std::string>{"8xh100", "it_h100", "8x H100", "us-central1-a", "-1",
                                      "$12.00/hr", "$9.50/hr"}));
  EXPECT_EQ(cells_of(availability_wide_row(entry)),
            (std::vector<std::string>{"8xh100", "it_h100", "H100", "8", "80GB", "1800GB",
                                      "us-central1-a", "-1", "$12.00/hr", "$9.50/hr"}));
  // With no win price, both layouts put "-" in that cell instead of a price.
  entry.win_price.reset();
  EXPECT_EQ(availability_row(entry).win_price, "-");
  EXPECT_EQ(availability_wide_row(entry).win_price, "-");
}

// Every service text of a row reaches the terminal with its controls shown; our colours stay.
TEST(RowsOfHostileServiceTexts, ShowControlsAndKeepOurColours) {
  constexpr std::string_view kEvil = "\x1b]0;pwn\x07\xc2\x9b";
  constexpr std::string_view kShown = "\\x1b]0;pwn\\x07\\u009b";
  const auto with = [&](std::string_view base) { return std::string(base) + std::string(kEvil); };
  const auto shown = [&](std::string_view base) { return std::string(base) + std::string(kShown); };

  auto b = bid("b1", BidStatus::Open, "2024-06-15T11:00:00Z");
  b.name = with("n");
  b.region = with("r");
  b.created_by = with("member_gone");
  const fetched::InstanceTypeMap types = {{"it_a", instance_type("it_a", with("t"), 8, "H100")}};
  // member_gone has no entry in the empty creator map, so its raw fid is printed, escaped. The
  // status cell keeps the colour escapes the builder adds itself.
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
  EXPECT_EQ(cells_of(instance_table_rows(std::vector{e})[0]),
            (std::vector<std::string>{"0", shown("i"), "StatusRunning", "ubuntu@" + shown("h"),
                                      shown("10.0.0.1")}));

  auto a = h100_entry();
  a.name = with("a");
  a.gpu_type = with("g");
  a.region = with("r");
  // The spot price only gets "/hr" appended after escaping, so its expected cell is shown("1") +
  // "/hr". The win price is untouched and stays "$9.50/hr".
  a.spot_price = with("1");
  EXPECT_EQ(cells_of(availability_row(a)),
            (std::vector<std::string>{shown("a"), "it_h100", "8x " + shown("g"), shown("r"), "-1",
                                      shown("1") + "/hr", "$9.50/hr"}));
}

}  // namespace
}  // namespace qcli::output
