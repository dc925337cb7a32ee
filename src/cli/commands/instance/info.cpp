// `instance info`: one bid in detail with its instances, as an aligned block or one JSON document.

#include <chrono>
#include <unordered_set>

#include <fmt/format.h>

#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/lookup/chooser.h"
#include "cli/output/bid_detail.h"
#include "cli/output/bid_detail_json.h"
#include "cli/output/bid_lines.h"
#include "cli/output/json_document.h"
#include "cli/output/list_orders.h"
#include "cli/term/control_escape.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using term::escape_controls;

// The one bid of that name, or the one the user picks among several (in the service's order).
api::Task<models::BidModel> bid_by_name(const client::ApiSettings& settings,
                                        const std::string& name, const lookup::Chooser& choose) {
  if (auto written =
          term::write_stdout(fmt::format("Looking for bid '{}'...\n", escape_controls(name)));
      !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  auto bids = co_await api::find_bids_by_name(settings, name);
  if (!bids) co_return std::unexpected(std::move(bids.error()));
  if (bids->empty()) co_return command_error(fmt::format("Bid '{}' not found", name));
  if (bids->size() == 1) co_return std::move(bids->front());

  if (auto written = term::write_stdout(
          fmt::format("Found {} bids with name '{}':\n", bids->size(), escape_controls(name)));
      !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  auto chosen =
      co_await lookup::choose_one(choose, "Select which bid", output::bid_choice_items(*bids));
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));
  co_return std::move((*bids)[*chosen]);
}

// The bid the user picks among all of the account's, terminated ones included; the picker is
// shown even for a single bid.
api::Task<models::BidModel> bid_from_all(const client::ApiSettings& settings,
                                         const lookup::Chooser& choose) {
  if (auto written = term::write_stdout("Fetching bids...\n"); !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  auto bids = co_await api::list_bids(settings, std::nullopt, std::nullopt, std::nullopt);
  if (!bids) co_return std::unexpected(std::move(bids.error()));
  if (bids->empty()) co_return command_error("No bids found");

  output::bid_order(*bids);
  auto chosen = co_await lookup::choose_one(choose, "Select bid to view", output::bid_lines(*bids));
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));
  co_return std::move((*bids)[*chosen]);
}

api::Task<models::BidModel> choose_bid(const client::ApiSettings& settings,
                                       const args::InstanceInfoArgs& args,
                                       const lookup::Chooser& choose) {
  if (args.bid_name) co_return co_await bid_by_name(settings, *args.bid_name, choose);
  co_return co_await bid_from_all(settings, choose);
}

// The project's instances that the bid lists, in the order the service returned them. The
// instance's own bid field is not consulted: the bid's list decides.
void keep_bid_instances(std::vector<model::InstanceEntry>& entries, const models::BidModel& bid) {
  const std::unordered_set<std::string> fids(bid.instances.begin(), bid.instances.end());
  std::erase_if(entries, [&](const model::InstanceEntry& entry) {
    return !fids.contains(entry.instance.fid);
  });
}

std::string details(const args::InstanceInfoArgs& args, const models::BidModel& bid,
                    const std::vector<model::InstanceEntry>& instances) {
  if (args.json) return output::pretty_json(output::bid_detail_json(bid, instances));
  return output::bid_detail_text(bid, instances, std::chrono::system_clock::now());
}

}  // namespace

Outcome instance_info_command(args::InstanceInfoArgs args) {
  auto settings = api::build_api_config();
  if (!settings) co_return std::unexpected(std::move(settings.error()));
  const lookup::Chooser choose = lookup::terminal_chooser();

  auto bid = co_await choose_bid(*settings, args, choose);
  if (!bid) co_return std::unexpected(std::move(bid.error()));

  auto instances = co_await api::list_instances(*settings, bid->project);
  if (!instances) co_return std::unexpected(std::move(instances.error()));
  keep_bid_instances(*instances, *bid);

  co_return term::write_stdout(details(args, *bid, *instances));
}

}  // namespace qcli::commands
