/*
 * Builds every output of a bid as term::TerminalText: the listing rows, the one-line choice and
 * picker texts, the --json objects, the `instance info` detail view and the `instance create`
 * dry-run and created texts. Text is put together with term::format, term::shown and term::paint,
 * and colour_bid_status supplies the status wherever it is coloured. The JSON outputs all start
 * from bid_json_object and differ only in the members they erase or add. dry_run_text joins
 * dry_run_bid_lines and market_lines, and bid_detail_text joins bid_fields and instances_section.
 */
#include "cli/output/bid_output.h"

#include <cmath>

#include <fmt/format.h>

#include "cli/output/instance_output.h"
#include "cli/output/map_each.h"
#include "cli/util/age.h"
#include "cli/util/colours.h"

namespace qcli::output {
namespace {

using client::models::bid_status_text;
using client::models::BidModel;
using client::models::BidStatus;
using term::TerminalText;

// One "Label:" line of the detail view, the label padded so that every value starts in the same
// column.
void field(TerminalText& out, term::Literal label, const TerminalText& value) {
  // The label gets its colon before being padded to 16 columns, so values line up in column 17
  // whatever the label's length.
  out += term::format("{:<16}{}\n", term::format("{}:", label), value);
}

void bid_fields(TerminalText& out, const BidModel& bid, std::chrono::system_clock::time_point now) {
  field(out, "FID", term::shown(bid.fid));
  field(out, "Project", term::shown(bid.project));
  field(out, "Status", colour_bid_status(bid.status));
  field(out, "Instance Type", term::shown(bid.instance_type));
  // An absent region shows "any" here, against "-" in the table and pickers.
  field(out, "Region", bid.region ? term::shown(*bid.region) : TerminalText("any"));
  field(out, "Max Price", term::format("${}/hr", bid.limit_price));
  field(out, "Instances", term::format("{}/{}", bid.instances.size(), bid.instance_quantity));
  field(out, "Created",
        term::format("{} ({})", bid.created_at, util::format_age_at(bid.created_at, now)));
  field(out, "Created By", term::shown(bid.created_by));
  // While deactivated_at is absent there is no Deactivated line at all.
  if (bid.deactivated_at) field(out, "Deactivated", term::shown(*bid.deactivated_at));
}

// The listing's bid object without what only the listing shows (the creator's name, the instance
// list), with the deactivation time added.
nlohmann::json bid_fields_json(const BidModel& bid) {
  // An empty NameMap makes created_by_name null, and that member is erased next anyway.
  nlohmann::json object = bid_json_object(bid, NameMap{});
  object.erase("created_by_name");
  object.erase("instances");
  // The detail document always carries deactivated_at, null when the bid has none.
  object["deactivated_at"] = text_or_null(bid.deactivated_at);
  return object;
}

// Each label is padded by hand so that values start in column 19: "  Instance Type:  " is two
// spaces, fourteen characters and two spaces. The max price goes through price_two_decimals, so
// 1.5 shows as "1.50"; the cluster line appears only when a cluster FID was given.
TerminalText dry_run_bid_lines(const DryRunBid& bid) {
  TerminalText text("\nDry run - would create bid:\n");
  text += term::format("  Name:           {}\n", bid.name);
  text += term::format("  Project:        {} ({})\n", bid.project.name, bid.project.fid);
  text += term::format("  Instance Type:  {} ({})\n", bid.type.name, bid.type.fid);
  text += term::format("  Region:         {}\n", bid.region);
  text += term::format("  Max Price:      ${}/hr\n", price_two_decimals(bid.max_price));
  text += term::format("  Num Instances:  {}\n", bid.num_instances);
  if (bid.cluster_fid) text += term::format("  K8s Cluster:    {}\n", *bid.cluster_fid);
  return text;
}

TerminalText market_lines(const DryRunBid& bid) {
  const auto& auction = bid.auction;
  TerminalText text("\nSpot Market:\n");
  text += term::format("  Capacity:   {} instances\n", auction.capacity);
  // Spot and win prices are printed as the auction holds them, without the "$" or the two-decimal
  // rounding that the max price gets.
  text += term::format("  Spot Price: {}/hr\n", auction.last_instance_price);
  if (auction.lowest_allocated_price)
    text += term::format("  Win Price:  {}/hr\n", *auction.lowest_allocated_price);
  // below_spot_price is decided by the caller; this only renders the yellow warning, after an
  // empty line.
  if (bid.below_spot_price) {
    const auto warning =
        term::format("Warning: Max price ${}/hr is below spot price {}/hr",
                     price_two_decimals(bid.max_price), auction.last_instance_price);
    text += term::format("\n{}\n", term::paint(util::kYellow, warning));
  }
  return text;
}

}  // namespace

TerminalText colour_bid_status(BidStatus status) {
  // Yellow is the starting colour, so any status the switch does not change keeps it.
  term::Literal colour = util::kYellow;  // Open and Preempting
  switch (status) {
    case BidStatus::Allocated:
      colour = util::kGreen;
      break;
    case BidStatus::Terminated:
      colour = util::kRed;
      break;
    case BidStatus::Paused:
      colour = util::kMagenta;
      break;
    case BidStatus::Open:
    case BidStatus::Preempting:
      break;
  }
  return term::paint(colour, term::shown(bid_status_text(status)));
}

std::string price_two_decimals(double price) {
  // Checked first so that the word is "NaN" rather than fmt's lower-case "nan"; infinities fall
  // through, and fmt writes them as "inf" and "-inf".
  if (std::isnan(price)) return "NaN";
  return fmt::format("{:.2f}", price);
}

std::vector<BidTableRow> bid_table_rows(std::span<const BidModel> bids,
                                        const fetched::InstanceTypeMap& types,
                                        const NameMap& creators,
                                        std::chrono::system_clock::time_point now) {
  return map_each(bids, [&](const BidModel& bid) {
    // The type column shows the type's name looked up by the bid's instance_type, or "Unknown"
    // when the map lacks it; the creator column falls back to the raw created_by value.
    const auto type = types.find(bid.instance_type);
    const auto creator = creators.find(bid.created_by);
    return BidTableRow{
        .name = term::shown(bid.name),
        .instance_type =
            type == types.end() ? TerminalText("Unknown") : term::shown(type->second.name),
        .region = term::shown(bid.region.value_or("-")),
        .status = colour_bid_status(bid.status),
        .instances = term::format("{}/{}", bid.instances.size(), bid.instance_quantity),
        .created_by = term::shown(creator == creators.end() ? bid.created_by : creator->second),
        .age = term::shown(util::format_age_at(bid.created_at, now))};
  });
}

std::vector<TerminalText> bid_choice_items(std::span<const BidModel> bids) {
  return map_each(bids, [](const BidModel& bid) {
    // Region reads "unknown" here and "-" in bid_lines below.
    return term::format("{} (project: {}, region: {}, status: {})", bid.name, bid.project,
                        bid.region.value_or("unknown"), bid_status_text(bid.status));
  });
}

std::vector<TerminalText> bid_lines(std::span<const BidModel> bids) {
  return map_each(bids, [](const BidModel& bid) {
    return term::format("{} | {} | {} | {} | {}/{}", bid.name, bid.instance_type,
                        bid.region.value_or("-"), bid_status_text(bid.status), bid.instances.size(),
                        bid.instance_quantity);
  });
}

// created_by_name is null for a creator missing from `creators`; region is null when absent,
// through text_or_null.
nlohmann::json bid_json_object(const BidModel& bid, const NameMap& creators) {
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
      {"status", bid_status_text(bid.status)},
  };
}

nlohmann::json bid_json(std::span<const BidModel> bids, const NameMap& creators) {
  auto array = nlohmann::json::array();
  for (const auto& bid : bids) array.push_back(bid_json_object(bid, creators));
  return array;
}

TerminalText bid_detail_text(const BidModel& bid, std::span<const fetched::InstanceEntry> instances,
                             std::chrono::system_clock::time_point now) {
  TerminalText out = term::format("\nBid: {}\n{}\n", bid.name, std::string(40, '='));
  bid_fields(out, bid, now);
  // The instance heading and table come from instances_section.
  out += instances_section(instances);
  out += term::Literal("\n");
  return out;
}

nlohmann::json bid_detail_json(const BidModel& bid,
                               std::span<const fetched::InstanceEntry> instances) {
  return {{"bid", bid_fields_json(bid)}, {"instances", instance_json(instances)}};
}

TerminalText dry_run_text(const DryRunBid& bid) {
  // The parts are joined in a fixed order: the bid to be created, then the spot market with any
  // warning, then the closing no-bid line.
  return dry_run_bid_lines(bid) + market_lines(bid) +
         TerminalText("\nConfiguration valid. No bid created (dry run).\n");
}

TerminalText created_bid_text(const BidModel& bid) {
  return term::format("\nBid created successfully!\n  Name:   {}\n  FID:    {}\n  Status: {}\n\n",
                      bid.name, bid.fid, bid_status_text(bid.status));
}

nlohmann::json created_bid_json(const BidModel& bid) {
  // The listing's object without what only a listing shows: who created the bid, its instances.
  nlohmann::json object = bid_json_object(bid, NameMap{});
  // Unlike the detail object, created_by is removed as well, and no deactivated_at is added.
  object.erase("created_by");
  object.erase("created_by_name");
  object.erase("instances");
  return object;
}

}  // namespace qcli::output
