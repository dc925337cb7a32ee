/*
 * Turns bids into the --json objects of the bid listing: bid_json_object builds one object per bid
 * and bid_json gathers them into an array. bid_detail_json starts from the same object and erases
 * the members that only the listing shows.
 */
#include "cli/output/bid_json.h"

#include "cli/output/json_document.h"

namespace qcli::output {

nlohmann::json bid_json_object(const client::models::BidModel& bid, const NameMap& creators) {
  // A creator missing from `creators` gives a null created_by_name, while created_by still carries
  // the raw value.
  const auto creator = creators.find(bid.created_by);
  return {
      {"created_at", bid.created_at},
      {"created_by", bid.created_by},
      {"created_by_name",
       creator == creators.end() ? nlohmann::json(nullptr) : nlohmann::json(creator->second)},
      {"fid", bid.fid},
      {"instance_quantity", bid.instance_quantity},
      {"instance_type", bid.instance_type},
      {"instances", bid.instances},
      {"limit_price", bid.limit_price},
      {"name", bid.name},
      {"project", bid.project},
      {"region", text_or_null(bid.region)},
      {"status", client::models::bid_status_text(bid.status)},
  };
}

// An empty span gives an empty array, not null.
nlohmann::json bid_json(std::span<const client::models::BidModel> bids, const NameMap& creators) {
  auto array = nlohmann::json::array();
  for (const auto& bid : bids) array.push_back(bid_json_object(bid, creators));
  return array;
}

}  // namespace qcli::output
