/*
 * Tests the instance output helpers: tagging remote output lines with a node prefix, turning
 * instance entries into table rows and a JSON array, and drawing a table from typed rows. Expected
 * values are written out byte for byte, so any change in column order, separators or null handling
 * shows up here.
 */
#include "cli/output/instance_output.h"

#include <gtest/gtest.h>

#include "cli/output/availability_output.h"
#include "cli/term/table.h"

#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

// One input byte string and the exact prefixed output expected for it.
struct Case {
  std::string_view bytes;
  std::string_view lines;
};

TEST(NodeLines, SplitsAtLineFeedsOnly) {
  const Case cases[] = {
      {"", ""},
      {"\n", "[node-3] \n"},
      {"a\nb\n", "[node-3] a\n[node-3] b\n"},
      {"a\r\nb", "[node-3] a\n[node-3] b\n"},
      {"a\n\n\nb\n", "[node-3] a\n[node-3] \n[node-3] \n[node-3] b\n"},
      // Only the carriage return of a line end goes: one inside a line, or at the very end, stays.
      {"progress\r50%\r\n", "[node-3] progress\r50%\n"},
      {"tail\r", "[node-3] tail\r\n"},
      {"a\r\r\n", "[node-3] a\r\n"},
      {"bad \xff\xfe byte\n", "[node-3] bad \xEF\xBF\xBD\xEF\xBF\xBD byte\n"},
      {"cut \xe2\x82", "[node-3] cut \xEF\xBF\xBD\n"},
  };
  // Node number 3 becomes the tag [node-3]. A final line without a line feed still gets one, and
  // empty input gives no lines at all.
  for (const Case& c : cases) EXPECT_EQ(node_lines(3, c.bytes), c.lines) << c.bytes;
}

TEST(InstanceTableRows, NumbersFromZeroAndDashesForMissingAddresses) {
  const auto rows = instance_table_rows(
      std::vector{reachable_entry(), entry("i2", InstanceStatus::StatusStopping)});
  ASSERT_EQ(rows.size(), 2u);
  // Row numbers start at 0, and the SSH cell puts ubuntu@ in front of the destination.
  EXPECT_EQ(cells_of(rows[0]), (std::vector<std::string>{"0", "node-i1", "StatusRunning",
                                                         "ubuntu@203.0.113.7", "10.0.0.7"}));
  EXPECT_EQ(cells_of(rows[1]),
            (std::vector<std::string>{"1", "node-i2", "StatusStopping", "-", "-"}));
}

TEST(InstanceJson, ShownStatusNameAndNullAddresses) {
  auto with = reachable_entry();
  with.instance.region = "eu-1";
  const auto array = instance_json(std::vector{with, entry("i2", InstanceStatus::StatusError)});
  EXPECT_EQ(array.dump(), R"([{"created_at":"2024-06-15T10:00:00Z","fid":"i1","name":"node-i1",)"
                          R"("private_ip":"10.0.0.7","region":"eu-1",)"
                          R"("ssh_destination":"203.0.113.7","status":"StatusRunning"},)"
                          R"({"created_at":"2024-06-15T10:00:00Z","fid":"i2","name":"node-i2",)"
                          R"("private_ip":null,"region":null,"ssh_destination":null,)"
                          R"("status":"StatusError"}])");
}

TEST(RenderRowTable, HeadersFollowTheRowType) {
  // With no rows the table still has a header, taken from the row type alone, and no body lines.
  const auto table = term::render_rows(instance_table_rows(std::vector<fetched::InstanceEntry>{}));
  EXPECT_EQ(table,
            "╭───┬──────┬────────┬─────┬────────────╮\n"
            "│ # │ Name │ Status │ SSH │ Private IP │\n"
            "├───┼──────┼────────┼─────┼────────────┤\n"
            "╰───┴──────┴────────┴─────┴────────────╯\n");
  // A single availability row checks only the top border and the start of the header, so the wide
  // row's later columns are not pinned here.
  const auto wide = term::render_rows(std::vector{availability_wide_row(h100_entry())});
  EXPECT_TRUE(wide.view().starts_with("╭")) << wide.bytes();
  EXPECT_NE(
      wide.view().find("│ Name   │ FID     │ GPU Type │ GPU Count │ GPU Mem │ RAM    │ Region"),
      std::string::npos)
      << wide.bytes();
}

}  // namespace
}  // namespace qcli::output
