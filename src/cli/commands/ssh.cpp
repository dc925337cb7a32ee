// `ssh` and `instance ssh`: a login to one node of a bid, a command on one node or on all of them
// at once, or the command lines that would do it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/utf8.h"
#include "cli/api/join.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/commands/ssh_exec.h"
#include "cli/commands/ssh_picker.h"
#include "cli/lookup/bid_instances.h"
#include "cli/lookup/chooser.h"
#include "cli/process/child.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/control_escape.h"
#include "cli/term/stdio.h"
#include "cli/wait/waits.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using lookup::BidInstances;
using Instances = std::vector<models::InstanceModel>;

// What one node's remote command left behind; its exit status is kept but never decides anything.
struct NodeCommandResult {
  std::uint64_t node = 0;
  process::ExitStatus status;
  std::string output;
  std::string error;
};

// A node's command ran, or its `ssh` could not be started.
using NodeOutcome = process::OsResult<NodeCommandResult>;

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
    return fmt::format(
        "No running instances for bid '{}'. Use without --no-wait to wait for instances.",
        bid.name);
  }
  if (bid.status == models::BidStatus::Terminated)
    return fmt::format("Bid '{}' is terminated - no instances available", bid.name);
  if (bid.status == models::BidStatus::Preempting)
    return fmt::format("Bid '{}' is being preempted - instances are shutting down", bid.name);
  return std::nullopt;
}

// The named bid with its instances, once some node can be reached: waits for the bid when it is
// still coming up, then looks it up afresh, since the wait saw the instances change.
api::Task<BidInstances> reachable_bid(const client::ApiSettings& settings,
                                      const args::SshArgs& args, const lookup::Chooser& choose) {
  auto found = co_await lookup::find_bid_instances(settings, *args.bid_name, choose);
  if (!found) co_return std::unexpected(std::move(found.error()));
  if (ready(found->instances)) co_return std::move(*found);
  const models::BidModel& bid = found->bid;
  if (auto refusal = not_waitable(args, bid)) co_return command_error(std::move(*refusal));

  auto terminated = co_await wait::wait_for_instances(settings, bid.fid, bid.name, std::nullopt);
  if (!terminated) co_return std::unexpected(std::move(terminated.error()));
  if (*terminated)
    co_return command_error(fmt::format("Bid '{}' was terminated while waiting", bid.name));
  co_return co_await lookup::find_bid_instances(settings, *args.bid_name, choose);
}

CommandResult<std::size_t> chosen_node(std::int32_t node, const BidInstances& found) {
  const std::size_t count = found.instances.size();
  if (node < 0 || static_cast<std::size_t>(node) >= count) {
    return command_error(
        fmt::format("Node index {} out of range. Bid '{}' has {} instance(s) (valid: 0-{}).", node,
                    found.bid.name, count, count - 1));
  }
  return static_cast<std::size_t>(node);
}

// A login to the node, or its one command; either replaces the process unless only shown.
api::Task<void> on_one_node(const args::SshArgs& args, const BidInstances& found,
                            std::size_t node) {
  const models::InstanceModel& instance = found.instances[node];
  if (!args.no_wait && !args.show && instance.ssh_destination) {
    auto answered = co_await wait::wait_for_ssh(*instance.ssh_destination);
    if (!answered) co_return std::unexpected(std::move(answered.error()));
  }
  if (args.command.empty())
    co_return exec_ssh_to_instance(instance, node, found.instances.size(), args.show);
  co_return exec_ssh_command_on_instance(instance, node, args.command, args.show);
}

// Runs `ssh` for one node with no input, keeping all it writes.
boost::asio::awaitable<NodeOutcome> run_on_node(std::uint64_t node, std::string destination,
                                                std::vector<std::string> words) {
  process::ArgumentVector argv = process::ssh_command_arguments(destination, words);
  const process::Streams streams;
  auto finished = co_await process::run_child(std::move(argv), streams);
  if (!finished) co_return std::unexpected(finished.error());
  NodeCommandResult result{node, finished->status, std::move(finished->output),
                           std::move(finished->error)};
  co_return result;
}

// A node's run as a task of a join, which carries a failure to start as the node's own outcome so
// that the nodes before it still print.
api::Task<NodeOutcome> run_on_node_task(std::uint64_t node, std::string destination,
                                        std::vector<std::string> words) {
  NodeOutcome outcome = co_await run_on_node(node, std::move(destination), std::move(words));
  co_return outcome;
}

// The node's task, or none for an instance that cannot be reached yet.
std::optional<api::Task<NodeOutcome>> spawn_node_command(std::uint64_t node,
                                                         const models::InstanceModel& instance,
                                                         const std::vector<std::string>& words) {
  if (!instance.ssh_destination) return std::nullopt;
  return run_on_node_task(node, *instance.ssh_destination, words);
}

// Each line of a node's output under its prefix. A line ends at a line feed, without the carriage
// return before it; a final line feed opens no further line.
std::string prefixed_lines(std::uint64_t node, std::string_view bytes) {
  const std::string text = base::decode_utf8_lossy(bytes);
  std::string_view rest = text;
  std::string out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out += fmt::format("[node-{}] {}\n", node, line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return out;
}

std::string shown_node_lines(const Instances& instances, const std::string& command) {
  std::string out;
  for (std::size_t node = 0; node < instances.size(); ++node) {
    const auto& destination = instances[node].ssh_destination;
    if (destination) {
      out += fmt::format("[node-{}] ssh {} {}\n", node,
                         term::escape_controls(process::ssh_target(*destination)), command);
    } else {
      out += fmt::format("[node-{}] (no SSH destination available)\n", node);
    }
  }
  return out;
}

api::Task<void> wait_for_every_node(const Instances& instances) {
  for (const auto& instance : instances) {
    if (!instance.ssh_destination) continue;
    auto answered = co_await wait::wait_for_ssh(*instance.ssh_destination);
    if (!answered) co_return std::unexpected(std::move(answered.error()));
  }
  co_return CommandResult<void>{};
}

CommandResult<void> print_node_outcome(const NodeOutcome& outcome) {
  if (!outcome) return command_error(outcome.error().describe());
  if (auto written = term::write_stdout(prefixed_lines(outcome->node, outcome->output)); !written)
    return written;
  return term::write_stderr(prefixed_lines(outcome->node, outcome->error));
}

// The command on every node at once; the outputs print only when all have ended, node by node.
api::Task<void> on_all_nodes(const args::SshArgs& args, const Instances& instances) {
  const std::string command = fmt::format("{}", fmt::join(args.command, " "));
  if (!args.no_wait && !args.show) {
    auto answered = co_await wait_for_every_node(instances);
    if (!answered) co_return answered;
  }
  if (args.show) co_return term::write_stdout(shown_node_lines(instances, command));

  if (auto written = term::write_stdout(fmt::format(
          "Running command on {} node(s) in parallel: {}\n", instances.size(), command));
      !written) {
    co_return written;
  }
  std::vector<api::Task<NodeOutcome>> tasks;
  for (std::size_t node = 0; node < instances.size(); ++node) {
    if (auto task = spawn_node_command(node, instances[node], args.command))
      tasks.push_back(std::move(*task));
  }
  auto outcomes = co_await api::join_all(std::move(tasks));
  if (!outcomes) co_return std::unexpected(std::move(outcomes.error()).context("Task join error"));
  for (const NodeOutcome& outcome : *outcomes) {
    if (auto printed = print_node_outcome(outcome); !printed) co_return printed;
  }
  co_return CommandResult<void>{};
}

api::Task<void> bid_path(const client::ApiSettings& settings, const args::SshArgs& args) {
  const lookup::Chooser choose = lookup::terminal_chooser();
  auto found = co_await reachable_bid(settings, args, choose);
  if (!found) co_return std::unexpected(std::move(found.error()));
  if (args.node) {
    auto node = chosen_node(*args.node, *found);
    if (!node) co_return std::unexpected(std::move(node.error()));
    co_return co_await on_one_node(args, *found, *node);
  }
  if (args.command.empty()) co_return co_await on_one_node(args, *found, 0);
  co_return co_await on_all_nodes(args, found->instances);
}

}  // namespace

Outcome ssh_command(args::SshArgs args) {
  auto settings = api::build_api_config();
  if (!settings) co_return std::unexpected(std::move(settings.error()));
  if (!args.bid_name) co_return co_await ssh_picker_path(*settings, args.show);
  co_return co_await bid_path(*settings, args);
}

}  // namespace qcli::commands
