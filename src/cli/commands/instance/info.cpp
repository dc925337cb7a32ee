// `instance info`: one bid in detail with its instances, as an aligned block or one JSON document.

#include <chrono>
#include <unordered_set>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/lookup/bid_instances.h"
#include "cli/lookup/chooser.h"
#include "cli/output/bid_output.h"
#include "cli/output/list_orders.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// The bid the user picks among all of the account's, terminated ones included; the picker is
// shown even for a single bid.
api::Task<models::BidModel> bid_from_all(const client::ApiSettings& settings,
                                         const lookup::Chooser& choose) {
  QCLI_CO_TRY(term::write_stdout("Fetching bids...\n"));
  auto bids = co_await api::list_bids(settings, std::nullopt, std::nullopt, std::nullopt);
  QCLI_CO_TRY(bids);
  if (bids->empty()) co_return command_error("No bids found");

  output::bid_order(*bids);
  auto chosen = co_await lookup::choose_one(choose, "Select bid to view", output::bid_lines(*bids));
  QCLI_CO_TRY(chosen);
  co_return std::move((*bids)[*chosen]);
}

api::Task<models::BidModel> choose_bid(const client::ApiSettings& settings,
                                       const args::InstanceInfoArgs& args,
                                       const lookup::Chooser& choose) {
  if (args.bid_name)
    co_return co_await lookup::find_bid_by_name(settings, *args.bid_name, "Select which bid",
                                                choose);
  co_return co_await bid_from_all(settings, choose);
}

// The project's instances that the bid lists, in the order the service returned them. The
// instance's own bid field is not consulted: the bid's list decides.
void keep_bid_instances(std::vector<fetched::InstanceEntry>& entries, const models::BidModel& bid) {
  const std::unordered_set<std::string> fids(bid.instances.begin(), bid.instances.end());
  std::erase_if(entries, [&](const fetched::InstanceEntry& entry) {
    return !fids.contains(entry.instance.fid);
  });
}

CommandResult<void> write_details(const args::InstanceInfoArgs& args, const models::BidModel& bid,
                                  const std::vector<fetched::InstanceEntry>& instances) {
  if (args.json) return term::write_json_stdout(output::bid_detail_json(bid, instances));
  return term::write_stdout(
      output::bid_detail_text(bid, instances, std::chrono::system_clock::now()));
}

}  // namespace

api::Task<void> instance_info_command(args::InstanceInfoArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  const lookup::Chooser choose = lookup::terminal_chooser();

  auto bid = co_await choose_bid(*settings, args, choose);
  QCLI_CO_TRY(bid);

  auto instances = co_await api::list_instances(*settings, bid->project);
  QCLI_CO_TRY(instances);
  keep_bid_instances(*instances, *bid);

  co_return write_details(args, *bid, *instances);
}

}  // namespace qcli::commands
