// `ssh` and `instance ssh`: a login to one node of a bid, a command on one node or on all of them
// at once, or the command lines that would do it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/try.h"
#include "cli/api/join.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/commands/ssh_all_nodes.h"
#include "cli/commands/ssh_exec.h"
#include "cli/commands/ssh_picker.h"
#include "cli/lookup/bid_instances.h"
#include "cli/lookup/chooser.h"
#include "cli/term/error_text.h"
#include "cli/wait/waits.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using lookup::BidInstances;
using Instances = std::vector<models::InstanceModel>;

bool has_destination(const models::InstanceModel& instance) {
  return instance.ssh_destination && !instance.ssh_destination->empty();
}

// Some node can be logged in to already.
bool ready(const Instances& instances) {
  return std::ranges::any_of(instances, [](const models::InstanceModel& instance) {
    return instance.status == models::InstanceStatus::StatusRunning && has_destination(instance);
  });
}

// Why a bid that is not ready cannot be waited for, if it cannot.
std::optional<std::string> not_waitable(const args::SshArgs& args, const models::BidModel& bid) {
  if (args.no_wait) {
    return term::error_message(
        "No running instances for bid '{}'. Use without --no-wait to wait for instances.",
        bid.name);
  }
  if (bid.status == models::BidStatus::Terminated)
    return term::error_message("Bid '{}' is terminated - no instances available", bid.name);
  if (bid.status == models::BidStatus::Preempting)
    return term::error_message("Bid '{}' is being preempted - instances are shutting down",
                               bid.name);
  return std::nullopt;
}

// The named bid with its instances, once some node can be reached: waits for the bid when it is
// still coming up, then looks it up afresh, since the wait saw the instances change.
api::Task<BidInstances> reachable_bid(const client::ApiSettings& settings,
                                      const args::SshArgs& args, const lookup::Chooser& choose) {
  auto found = co_await lookup::find_bid_instances(settings, *args.bid_name, choose);
  QCLI_CO_TRY(found);
  if (ready(found->instances)) co_return std::move(*found);
  const models::BidModel& bid = found->bid;
  if (auto refusal = not_waitable(args, bid)) co_return command_error(std::move(*refusal));

  auto terminated = co_await wait::wait_for_instances(settings, bid.fid, bid.name, std::nullopt);
  QCLI_CO_TRY(terminated);
  if (*terminated)
    co_return command_error(term::error_message("Bid '{}' was terminated while waiting", bid.name));
  co_return co_await lookup::find_bid_instances(settings, *args.bid_name, choose);
}

CommandResult<std::size_t> chosen_node(std::int32_t node, const BidInstances& found) {
  const std::size_t count = found.instances.size();
  if (node < 0 || static_cast<std::size_t>(node) >= count) {
    return command_error(term::error_message(
        "Node index {} out of range. Bid '{}' has {} instance(s) (valid: 0-{}).", node,
        found.bid.name, count, count - 1));
  }
  return static_cast<std::size_t>(node);
}

// A login to the node, or its one command; either replaces the process unless only shown.
api::Task<void> on_one_node(const args::SshArgs& args, const BidInstances& found,
                            std::size_t node) {
  auto host = node_host(found.instances[node], found.bid.name, node);
  QCLI_CO_TRY(host);
  if (!args.no_wait && !args.show && *host) {
    QCLI_CO_TRY(co_await wait::wait_for_ssh(**host));
  }
  if (args.command.empty())
    co_return exec_ssh_to_instance(*host, node, found.instances.size(), args.show);
  co_return exec_ssh_command_on_instance(*host, node, args.command, args.show);
}

api::Task<void> bid_path(const client::ApiSettings& settings, const args::SshArgs& args) {
  const lookup::Chooser choose = lookup::terminal_chooser();
  auto found = co_await reachable_bid(settings, args, choose);
  QCLI_CO_TRY(found);
  if (args.node) {
    auto node = chosen_node(*args.node, *found);
    QCLI_CO_TRY(node);
    co_return co_await on_one_node(args, *found, *node);
  }
  if (args.command.empty()) co_return co_await on_one_node(args, *found, 0);
  co_return co_await run_on_all_nodes(args, *found);
}

}  // namespace

api::Task<void> ssh_command(args::SshArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  if (!args.bid_name) co_return co_await ssh_picker_path(*settings, args.show);
  co_return co_await bid_path(*settings, args);
}

}  // namespace qcli::commands
