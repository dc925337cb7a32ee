#pragma once
// The parameters of the instances list (GET /v2/instances), turned into query pairs in their fixed
// order; an absent parameter or an empty list adds no pair.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/errors/json_value.h"
#include "client/http/query_pair.h"
#include "client/models/sort_direction.h"

namespace qcli::client {

struct InstancesQuery {
  std::optional<JsonValue> next_cursor;  // sent as compact JSON (a text cursor between quotes)
  std::optional<std::string> sort_by;
  std::optional<models::SortDirection> sort_dir;
  std::string project;  // always sent
  std::optional<std::string> instance_type;
  std::optional<std::string> region;
  std::vector<std::string> status_in;
  std::vector<std::string> order_type_in;
  std::vector<std::string> bid_fid_in;
  std::vector<std::string> reservation_fid_in;
  std::optional<std::int32_t> limit;
};

http::QueryPairs instances_query_pairs(const InstancesQuery& query);

}  // namespace qcli::client
