// The query pairs of the two listings: the parameters that are present, in the service's order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "client/apis/bids_query.h"
#include "client/apis/instances_query.h"
#include "client/errors/json_value.h"
#include "client/http/query_pair.h"
#include "client/http/query_values.h"
#include "client/models/sort_direction.h"

namespace qcli::client {
namespace {

// Appends a pair for each parameter that is present, in the order they are added.
class QueryPairsBuilder {
 public:
  // A cursor goes out as compact JSON, so a text cursor keeps its quotes.
  QueryPairsBuilder& json(std::string_view name, const std::optional<JsonValue>& value) {
    if (value) add(name, http::json_value_to_query_value(*value));
    return *this;
  }
  // Sends the text encoded as a JSON string rather than as it stands.
  QueryPairsBuilder& json_string(std::string_view name, const std::optional<std::string>& value) {
    if (value) add(name, http::json_string_to_query_value(*value));
    return *this;
  }
  QueryPairsBuilder& sort_dir(std::string_view name,
                              const std::optional<models::SortDirection>& value) {
    if (value) add(name, http::sort_direction_to_query_value(*value));
    return *this;
  }
  // The value goes out as it stands; an empty string still adds a pair.
  QueryPairsBuilder& plain(std::string_view name, const std::optional<std::string>& value) {
    if (value) add(name, *value);
    return *this;
  }
  // Decimal digits, so a limit of 50 becomes "50".
  QueryPairsBuilder& number(std::string_view name, const std::optional<std::int32_t>& value) {
    if (value) add(name, std::to_string(*value));
    return *this;
  }
  // Splices in pairs built elsewhere, in their own order; an empty list adds none.
  QueryPairsBuilder& pairs(http::QueryPairs more) {
    for (auto& pair : more) pairs_.push_back(std::move(pair));
    return *this;
  }
  // Moves the list out, so it is meant as the chain's last call.
  http::QueryPairs take() { return std::move(pairs_); }

 private:
  void add(std::string_view name, std::string value) {
    pairs_.push_back({std::string(name), std::move(value)});
  }
  http::QueryPairs pairs_;
};

// The parameters both listings begin with; the instances' project is always present.
template <class Query>
QueryPairsBuilder listing_pairs(const Query& query) {
  // Works on either query type; an InstancesQuery's plain string project converts to a present
  // optional, so it is always sent, while a BidsQuery's optional one may be left out.
  QueryPairsBuilder builder;
  builder.json("next_cursor", query.next_cursor)
      .json_string("sort_by", query.sort_by)
      .sort_dir("sort_dir", query.sort_dir)
      .plain("project", query.project)
      .plain("instance_type", query.instance_type)
      .plain("region", query.region);
  return builder;
}

}  // namespace

// Order: the six shared parameters, the four list filters, then limit; a query with only project
// "p" and limit 10 yields project=p, then limit=10.
http::QueryPairs instances_query_pairs(const InstancesQuery& query) {
  return listing_pairs(query)
      .pairs(http::status_in_query(query.status_in))
      .pairs(http::order_type_in_query(query.order_type_in))
      .pairs(http::bid_fid_in_query(query.bid_fid_in))
      .pairs(http::reservation_fid_in_query(query.reservation_fid_in))
      .number("limit", query.limit)
      .take();
}

// After the shared parameters come status, name and limit; status is sent as a JSON string, name
// as it stands.
http::QueryPairs bids_query_pairs(const BidsQuery& query) {
  return listing_pairs(query)
      .json_string("status", query.status)
      .plain("name", query.name)
      .number("limit", query.limit)
      .take();
}

}  // namespace qcli::client
