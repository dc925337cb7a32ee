/*
 * Builds the plain-string detail view of one bid. bid_detail_text writes the name header over a
 * rule of 40 '=' characters, bid_fields appends one aligned line per field through field, and the
 * instance table from render_row_table follows only when there are instances. Values taken from
 * the bid go through escape_controls before they are placed; the status comes from
 * colour_bid_status.
 */
#include "cli/output/bid_detail.h"

#include <fmt/format.h>

#include <string_view>

#include "cli/output/instance_rows.h"
#include "cli/output/row_table.h"
#include "cli/output/status_colours.h"
#include "cli/term/control_escape.h"
#include "cli/util/age.h"

namespace qcli::output {
namespace {

using term::escape_controls;

// One "Label:" line, the label padded so that every value starts in the same column.
void field(std::string& out, std::string_view label, std::string_view value) {
  // The colon is attached before padding, so "Instance Type:" (14 characters) gets two spaces and
  // every value starts in column 17.
  fmt::format_to(std::back_inserter(out), "{:<16}{}\n", fmt::format("{}:", label), value);
}

void bid_fields(std::string& out, const client::models::BidModel& bid,
                std::chrono::system_clock::time_point now) {
  field(out, "FID", escape_controls(bid.fid));
  field(out, "Project", escape_controls(bid.project));
  field(out, "Status", colour_bid_status(bid.status));
  field(out, "Instance Type", escape_controls(bid.instance_type));
  // An absent region reads "any" here, not the "-" of the one-line texts.
  field(out, "Region", bid.region ? escape_controls(*bid.region) : "any");
  field(out, "Max Price", fmt::format("${}/hr", escape_controls(bid.limit_price)));
  // Attached instances over instances asked for: two of three gives "2/3".
  field(out, "Instances", fmt::format("{}/{}", bid.instances.size(), bid.instance_quantity));
  field(out, "Created",
        fmt::format("{} ({})", escape_controls(bid.created_at),
                    util::format_age_at(bid.created_at, now)));
  field(out, "Created By", escape_controls(bid.created_by));
  // While deactivated_at is absent the Deactivated line is left out entirely, not shown empty.
  if (bid.deactivated_at) field(out, "Deactivated", escape_controls(*bid.deactivated_at));
}

}  // namespace

std::string bid_detail_text(const client::models::BidModel& bid,
                            std::span<const fetched::InstanceEntry> instances,
                            std::chrono::system_clock::time_point now) {
  std::string out = fmt::format("\nBid: {}\n{}\n", escape_controls(bid.name), std::string(40, '='));
  bid_fields(out, bid, now);
  if (!instances.empty()) {
    out += "\nInstances:\n";
    out += render_row_table(instance_table_rows(instances));
  }
  out += '\n';
  return out;
}

}  // namespace qcli::output
