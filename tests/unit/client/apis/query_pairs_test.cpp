// The fixed pair order of the two paged list queries.

#include <gtest/gtest.h>

#include "client/apis/bids_query.h"
#include "client/apis/instances_query.h"

namespace qcli::client {
namespace {

using http::QueryPairs;

// Optional parameters that are unset produce no pair at all, so a query with only a project gives
// a single pair.
TEST(InstancesQueryPairs, OnlyProjectWhenNothingElseIsSet) {
  EXPECT_EQ(instances_query_pairs({.project = "p"}), (QueryPairs{{"project", "p"}}));
}

TEST(InstancesQueryPairs, EveryParameterInItsPlace) {
  // The limit of -3 shows that the value is passed on without a range check and written in
  // decimal.
  InstancesQuery query{.next_cursor = JsonValue("c"),
                       .sort_by = "created_at",
                       .sort_dir = models::SortDirection::Desc,
                       .project = "p",
                       .instance_type = "it",
                       .region = "r",
                       .status_in = {"s1", "s2"},
                       .order_type_in = {"o"},
                       .bid_fid_in = {"b1", "b2"},
                       .reservation_fid_in = {"v"},
                       .limit = -3};
  // The pairs come out in one fixed order. next_cursor, sort_by and sort_dir are JSON-encoded, so
  // their text keeps its quotes and Desc becomes "desc". Each element of a list field adds its own
  // pair, in the list's order.
  EXPECT_EQ(instances_query_pairs(query), (QueryPairs{{"next_cursor", "\"c\""},
                                                      {"sort_by", "\"created_at\""},
                                                      {"sort_dir", "\"desc\""},
                                                      {"project", "p"},
                                                      {"instance_type", "it"},
                                                      {"region", "r"},
                                                      {"status_in", "s1"},
                                                      {"status_in", "s2"},
                                                      {"order_type_in", "o"},
                                                      {"bid_fid_in", "b1"},
                                                      {"bid_fid_in", "b2"},
                                                      {"reservation_fid_in", "v"},
                                                      {"limit", "-3"}}));
}

// A default query gives no pairs, which is why the unfiltered bids request has no query string.
TEST(BidsQueryPairs, NothingWhenEmpty) {
  EXPECT_TRUE(bids_query_pairs({}).empty());
}

TEST(BidsQueryPairs, EveryParameterInItsPlace) {
  BidsQuery query{.next_cursor = JsonValue("abc"),
                  .sort_by = "name",
                  .sort_dir = models::SortDirection::Asc,
                  .project = "p",
                  .instance_type = "it",
                  .region = "r",
                  .status = "Open",
                  .name = "my bid",
                  .limit = 5};
  // status is JSON-encoded but name is plain text. Values are left raw here: the space in "my bid"
  // is encoded only when the URL is built, where it becomes '+'.
  EXPECT_EQ(bids_query_pairs(query), (QueryPairs{{"next_cursor", "\"abc\""},
                                                 {"sort_by", "\"name\""},
                                                 {"sort_dir", "\"asc\""},
                                                 {"project", "p"},
                                                 {"instance_type", "it"},
                                                 {"region", "r"},
                                                 {"status", "\"Open\""},
                                                 {"name", "my bid"},
                                                 {"limit", "5"}}));
}

// An empty string counts as set, not absent, so it still yields a pair with an empty value.
TEST(BidsQueryPairs, EmptyTextsAreStillPresent) {
  EXPECT_EQ(bids_query_pairs({.project = "", .name = ""}),
            (QueryPairs{{"project", ""}, {"name", ""}}));
}

}  // namespace
}  // namespace qcli::client
