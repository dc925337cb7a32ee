#include "client/apis/bids_query.h"
#include "client/apis/instances_query.h"
#include "client/apis/query_pairs_builder.h"

namespace qcli::client {

http::QueryPairs instances_query_pairs(const InstancesQuery& query) {
  return QueryPairsBuilder()
      .json("next_cursor", query.next_cursor)
      .json_string("sort_by", query.sort_by)
      .sort_dir("sort_dir", query.sort_dir)
      .plain("project", query.project)
      .plain("instance_type", query.instance_type)
      .plain("region", query.region)
      .pairs(http::status_in_query(query.status_in))
      .pairs(http::order_type_in_query(query.order_type_in))
      .pairs(http::bid_fid_in_query(query.bid_fid_in))
      .pairs(http::reservation_fid_in_query(query.reservation_fid_in))
      .number("limit", query.limit)
      .take();
}

http::QueryPairs bids_query_pairs(const BidsQuery& query) {
  return QueryPairsBuilder()
      .json("next_cursor", query.next_cursor)
      .json_string("sort_by", query.sort_by)
      .sort_dir("sort_dir", query.sort_dir)
      .plain("project", query.project)
      .plain("instance_type", query.instance_type)
      .plain("region", query.region)
      .json_string("status", query.status)
      .plain("name", query.name)
      .number("limit", query.limit)
      .take();
}

}  // namespace qcli::client
