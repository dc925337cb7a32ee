#include "cli/output/bid_detail_json.h"

#include "cli/output/bid_json.h"
#include "cli/output/instance_json.h"
#include "cli/output/json_document.h"

namespace qcli::output {
namespace {

// The listing's bid object without what only the listing shows (the creator's name, the instance
// list), with the deactivation time added.
nlohmann::json bid_fields_json(const client::models::BidModel& bid) {
  nlohmann::json object = bid_json_object(bid, NameMap{});
  object.erase("created_by_name");
  object.erase("instances");
  object["deactivated_at"] = text_or_null(bid.deactivated_at);
  return object;
}

}  // namespace

nlohmann::json bid_detail_json(const client::models::BidModel& bid,
                               std::span<const fetched::InstanceEntry> instances) {
  return {{"bid", bid_fields_json(bid)}, {"instances", instance_json(instances)}};
}

}  // namespace qcli::output
