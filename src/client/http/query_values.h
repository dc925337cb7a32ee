#pragma once
// The value forms of query parameters: JSON-encoded values (cursor, sort, bid status) and the
// list parameters that become one pair per element.

#include <string>
#include <string_view>
#include <vector>

#include "client/errors/json_value.h"
#include "client/http/query_pair.h"
#include "client/models/sort_direction.h"

namespace qcli::client::http {

// Compact JSON: no white space, object keys in ascending byte order.
std::string json_value_to_query_value(const JsonValue& value);
std::string json_string_to_query_value(std::string_view text);
std::string sort_direction_to_query_value(models::SortDirection direction);

QueryPairs status_in_query(const std::vector<std::string>& values);
QueryPairs order_type_in_query(const std::vector<std::string>& values);
QueryPairs bid_fid_in_query(const std::vector<std::string>& values);
QueryPairs reservation_fid_in_query(const std::vector<std::string>& values);

}  // namespace qcli::client::http
