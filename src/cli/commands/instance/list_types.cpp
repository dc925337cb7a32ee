// `instance list-types`: the spot market's availability by instance type and region, with prices.

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/output/availability_output.h"
#include "cli/output/common_fields.h"
#include "cli/output/list_orders.h"
#include "cli/output/map_each.h"
#include "cli/term/stdio.h"
#include "cli/term/table.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Looks up the auction's instance type in the fetched map and returns a pointer into that map, or
// null when the type is not listed; the pointer stays valid only while `types` is alive and
// unchanged.
const models::InstanceTypeModel* type_of(const fetched::InstanceTypeMap& types,
                                         const models::AuctionModel& auction) {
  auto found = types.find(auction.instance_type);
  return found == types.end() ? nullptr : &found->second;
}

// The availability record joined with its type; absent when the service did not list the type.
std::optional<output::AvailabilityEntry> join_type_with_auction(
    const fetched::InstanceTypeMap& types, const models::AuctionModel& auction) {
  const models::InstanceTypeModel* type = type_of(types, auction);
  if (type == nullptr) return std::nullopt;
  return output::AvailabilityEntry{type->name,
                                   type->fid,
                                   type->gpu_type,
                                   auction.region,
                                   auction.last_instance_price,
                                   auction.lowest_allocated_price,
                                   type->num_gpus,
                                   type->gpu_memory_gb,
                                   type->ram_gb,
                                   auction.capacity};
}

// The same join as join_type_with_auction, built as a JSON object with the win price passed
// through output::text_or_null; an auction whose type is not listed gives no object, so the caller
// drops it.
std::optional<nlohmann::json> availability_json(const fetched::InstanceTypeMap& types,
                                                const models::AuctionModel& auction) {
  const models::InstanceTypeModel* type = type_of(types, auction);
  if (type == nullptr) return std::nullopt;
  return nlohmann::json{{"name", type->name},
                        {"fid", type->fid},
                        {"gpu_type", type->gpu_type},
                        {"gpu_count", type->num_gpus},
                        {"gpu_memory_gb", type->gpu_memory_gb},
                        {"ram_gb", type->ram_gb},
                        {"region", auction.region},
                        {"capacity", auction.capacity},
                        {"spot_price", auction.last_instance_price},
                        {"win_price", output::text_or_null(auction.lowest_allocated_price)}};
}

// Joins every auction with its type and drops those whose type is unlisted. It then sorts the rest
// with output::availability_order and renders one row each, wide when verbose. `count` receives
// the number of rows kept, so five auctions with one unlisted type render four rows and set count
// to 4.
term::TerminalText availability_table(const fetched::InstanceTypeMap& types,
                                      const std::vector<models::AuctionModel>& availability,
                                      bool verbose, std::size_t& count) {
  std::vector<output::AvailabilityEntry> entries;
  // The number of auctions is an upper bound on the entries, since unlisted types only ever remove
  // entries.
  entries.reserve(availability.size());
  for (const auto& auction : availability)
    if (auto entry = join_type_with_auction(types, auction)) entries.push_back(std::move(*entry));
  output::availability_order(entries);
  // Taken after the unlisted types are dropped, so the total can be smaller than the number of
  // fetched auctions.
  count = entries.size();
  if (verbose) return term::render_rows(output::map_each(entries, output::availability_wide_row));
  return term::render_rows(output::map_each(entries, output::availability_row));
}

}  // namespace

// Runs in this order: settings, a progress line, one fetch of types and availability, the optional
// region filter, the empty check, then either JSON or the table. Any failure before output returns
// early through QCLI_CO_TRY.
api::Task<void> instance_list_types_command(args::InstanceListTypesArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  QCLI_CO_TRY(term::write_stdout("Fetching instance types...\n"));
  auto fetched = co_await api::fetch_types_and_availability(*settings);
  QCLI_CO_TRY(fetched);
  auto& [types, availability] = *fetched;

  // An exact string comparison on the region, applied before the empty check so that the message
  // can name the region the user asked for.
  if (args.region) {
    std::erase_if(availability,
                  [&](const models::AuctionModel& a) { return a.region != *args.region; });
  }
  // Checked on auctions before the join, so availability made up only of unlisted types still
  // prints an empty table with "Total: 0 entries".
  if (availability.empty()) {
    co_return term::write_stdout(
        args.region ? term::format("No instance types available in region '{}'\n", *args.region)
                    : term::TerminalText("No instance types available\n"));
  }
  // The JSON array keeps the fetched order; only the table is sorted.
  if (args.json) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& auction : availability)
      if (auto object = availability_json(types, auction)) array.push_back(std::move(*object));
    co_return term::write_json_stdout(array);
  }
  std::size_t count = 0;
  term::TerminalText text = availability_table(types, availability, args.verbose, count);
  text += term::format("\nTotal: {} entries\n", count);
  co_return term::write_stdout(text);
}

}  // namespace qcli::commands
