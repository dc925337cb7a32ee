// The JSON value forms of query parameters and the list parameters.

#include "client/http/query_values.h"

#include <gtest/gtest.h>

namespace qcli::client::http {
namespace {

TEST(JsonStringQueryValue, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(json_string_to_query_value("abc"), "\"abc\"");
  EXPECT_EQ(json_string_to_query_value(""), "\"\"");
  EXPECT_EQ(json_string_to_query_value("a\"b\\c/d"), R"("a\"b\\c/d")");
  EXPECT_EQ(json_string_to_query_value("\b\t\n\f\r"), R"("\b\t\n\f\r")");
  // The length of 3 is needed because a literal that starts with NUL would otherwise make an empty
  // string.
  EXPECT_EQ(json_string_to_query_value(std::string("\x00\x01\x1f", 3)), R"("\u0000\u0001\u001f")");
  EXPECT_EQ(json_string_to_query_value("\x7F\xC3\xA9"), "\"\x7F\xC3\xA9\"");
}

// Keys come out sorted, so the input's "b" then "a" is written with "a" first, and no spaces are
// written. A whole double keeps ".0", as in 3.0, while 1e16 switches to exponent form.
TEST(JsonValueQueryValue, WritesCompactJsonWithSortedKeys) {
  EXPECT_EQ(json_value_to_query_value(JsonValue("abc")), "\"abc\"");
  EXPECT_EQ(
      json_value_to_query_value(JsonValue::parse(R"({"b": [1, -2, 0.5, true, null], "a": {}})")),
      R"({"a":{},"b":[1,-2,0.5,true,null]})");
  EXPECT_EQ(json_value_to_query_value(JsonValue(1e16)), "1e16");
  EXPECT_EQ(json_value_to_query_value(JsonValue(3.0)), "3.0");
  EXPECT_EQ(json_value_to_query_value(JsonValue::array()), "[]");
}

TEST(SortDirectionQueryValue, IsTheWireTextAsJsonString) {
  EXPECT_EQ(sort_direction_to_query_value(models::SortDirection::Asc), "\"asc\"");
  EXPECT_EQ(sort_direction_to_query_value(models::SortDirection::Desc), "\"desc\"");
}

// Each list parameter repeats its own name once per element, in the given order, and leaves the
// values unencoded, so "b 1" keeps its space. An empty list gives no pairs at all.
TEST(ListQueries, OnePairPerElementInOrderUnchanged) {
  EXPECT_EQ(bid_fid_in_query({"b 1", "b2"}),
            (QueryPairs{{"bid_fid_in", "b 1"}, {"bid_fid_in", "b2"}}));
  EXPECT_EQ(status_in_query({"x"}), (QueryPairs{{"status_in", "x"}}));
  EXPECT_EQ(order_type_in_query({"x"}), (QueryPairs{{"order_type_in", "x"}}));
  EXPECT_EQ(reservation_fid_in_query({"x"}), (QueryPairs{{"reservation_fid_in", "x"}}));
  EXPECT_TRUE(status_in_query({}).empty());
}

}  // namespace
}  // namespace qcli::client::http
