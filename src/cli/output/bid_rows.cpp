/*
 * Builds the plain-string rows of the `instance list` table, one BidTableRow per bid. Each bid's
 * type name is looked up in `types` and its creator's name in `creators`, and every value taken
 * from the bid is passed through escape_controls.
 */
#include "cli/output/bid_rows.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

#include "cli/output/status_colours.h"
#include "cli/util/age.h"

namespace qcli::output {

std::vector<BidTableRow> bid_table_rows(std::span<const client::models::BidModel> bids,
                                        const fetched::InstanceTypeMap& types,
                                        const NameMap& creators,
                                        std::chrono::system_clock::time_point now) {
  std::vector<BidTableRow> rows;
  rows.reserve(bids.size());
  for (const auto& bid : bids) {
    // A type missing from `types` shows "Unknown"; a creator missing from `creators` shows the raw
    // created_by value.
    const auto type = types.find(bid.instance_type);
    const auto creator = creators.find(bid.created_by);
    using term::escape_controls;
    rows.push_back(
        {.name = escape_controls(bid.name),
         .instance_type = type == types.end() ? "Unknown" : escape_controls(type->second.name),
         .region = escape_controls(bid.region.value_or("-")),
         .status = colour_bid_status(bid.status),
         .instances = fmt::format("{}/{}", bid.instances.size(), bid.instance_quantity),
         .created_by =
             escape_controls(creator == creators.end() ? bid.created_by : creator->second),
         .age = util::format_age_at(bid.created_at, now)});
  }
  return rows;
}

}  // namespace qcli::output
