#include "cli/output/node_lines.h"

#include <gtest/gtest.h>

namespace qcli::output {
namespace {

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
  for (const Case& c : cases) EXPECT_EQ(node_lines(3, c.bytes), c.lines) << c.bytes;
}

}  // namespace
}  // namespace qcli::output
