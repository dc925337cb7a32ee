#pragma once
// The parameters of the bids list (GET /v2/spot/bids), turned into query pairs in their fixed
// order; an absent parameter adds no pair.

#include <cstdint>
#include <optional>
#include <string>

#include "client/errors/json_value.h"
#include "client/http/query_pair.h"
#include "client/models/sort_direction.h"

namespace qcli::client {

struct BidsQuery {
  std::optional<JsonValue> next_cursor;  // sent as compact JSON
  std::optional<std::string> sort_by;
  std::optional<models::SortDirection> sort_dir;
  std::optional<std::string> project;
  std::optional<std::string> instance_type;
  std::optional<std::string> region;
  std::optional<std::string> status;  // a bid status word, sent as a JSON string
  std::optional<std::string> name;    // sent plain
  std::optional<std::int32_t> limit;
};

http::QueryPairs bids_query_pairs(const BidsQuery& query);

}  // namespace qcli::client
