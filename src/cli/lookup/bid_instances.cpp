/*
 * Looks up a bid by name and then its instances, printing progress on standard output before each
 * network step. find_bid_by_name settles several matches through choose_one, and
 * find_bid_instances builds on it: it refuses a bid that has no instances and sorts the instances
 * by name before returning them.
 */
#include "cli/lookup/bid_instances.h"

#include <utility>

#include "base/try.h"
#include "cli/output/bid_output.h"
#include "cli/output/list_orders.h"
#include "cli/term/error_text.h"
#include "cli/term/stdio.h"

namespace qcli::lookup {

using client::models::BidModel;

api::Task<BidModel> find_bid_by_name(const client::ApiSettings& settings,
                                     const std::string& bid_name, term::TerminalText prompt,
                                     const Chooser& choose) {
  QCLI_CO_TRY(term::write_stdout(term::format("Looking for bid '{}'...\n", bid_name)));
  auto bids = co_await api::find_bids_by_name(settings, bid_name);
  QCLI_CO_TRY(bids);
  // No match is an error naming the bid, so callers never receive an empty result.
  if (bids->empty()) co_return command_error(term::error_message("Bid '{}' not found", bid_name));
  // A single match is returned without asking the user.
  if (bids->size() == 1) co_return std::move(bids->front());

  QCLI_CO_TRY(
      term::write_stdout(term::format("Found {} bids with name '{}':\n", bids->size(), bid_name)));
  auto chosen = co_await choose_one(choose, std::move(prompt), output::bid_choice_items(*bids));
  QCLI_CO_TRY(chosen);
  // choose_one has already refused any position outside the list, so this index is in range.
  co_return std::move((*bids)[*chosen]);
}

api::Task<BidInstances> find_bid_instances(client::ApiSettings settings, std::string bid_name,
                                           Chooser choose) {
  auto bid =
      co_await find_bid_by_name(settings, bid_name, "Select which bid to connect to", choose);
  QCLI_CO_TRY(bid);

  QCLI_CO_TRY(term::write_stdout(
      term::format("Found bid '{}' (FID: {}) in project '{}'\nFetching instances for this bid...\n",
                   bid->name, bid->fid, bid->project)));
  // settings is moved here because this is its last use.
  auto instances = co_await api::list_bid_instances(std::move(settings), bid->project, bid->fid);
  QCLI_CO_TRY(instances);
  // This check is what keeps BidInstances from ever being empty.
  if (instances->empty()) {
    co_return command_error(term::error_message(
        "No instances found for bid '{}'. The bid may not have any instances yet.", bid_name));
  }

  // Sorted in place before counting and returning, so callers see the instances in name order.
  output::instance_name_order(*instances);
  QCLI_CO_TRY(term::write_stdout(
      term::format("Found {} instance(s) for bid '{}'\n", instances->size(), bid_name)));
  co_return BidInstances{std::move(*bid), std::move(*instances)};
}

}  // namespace qcli::lookup
