#include "cli/commands/ssh_all_nodes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/commands/ssh_exec.h"
#include "cli/output/node_lines.h"
#include "cli/process/child.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/control_escape.h"
#include "cli/term/stdio.h"
#include "cli/wait/waits.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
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

// Runs `ssh` for one node, its input the null device and both its streams kept whole. A failure to
// start is the node's own outcome rather than the join's, so that the nodes before it still print.
api::Task<NodeOutcome> run_on_node_task(std::uint64_t node, std::string destination,
                                        std::vector<std::string> words) {
  process::ArgumentVector argv = process::ssh_command_arguments(destination, words);
  const process::Streams streams{process::Input::Null, process::Output::Capture,
                                 process::Output::Capture};
  auto finished = co_await process::run_child(std::move(argv), streams);
  if (!finished) {
    NodeOutcome failed = std::unexpected(finished.error());
    co_return failed;
  }
  NodeOutcome ran = NodeCommandResult{node, finished->status, std::move(finished->output),
                                      std::move(finished->error)};
  co_return ran;
}

// The node's task, or none for an instance that cannot be reached yet.
std::optional<api::Task<NodeOutcome>> spawn_node_command(std::uint64_t node,
                                                         const models::InstanceModel& instance,
                                                         const std::vector<std::string>& words) {
  if (!instance.ssh_destination) return std::nullopt;
  return run_on_node_task(node, *instance.ssh_destination, words);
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
    QCLI_CO_TRY(co_await wait::wait_for_ssh(*instance.ssh_destination));
  }
  co_return CommandResult<void>{};
}

CommandResult<void> print_node_outcome(const NodeOutcome& outcome) {
  if (!outcome) return command_error(outcome.error().describe());
  if (auto written = term::write_stdout(output::node_lines(outcome->node, outcome->output));
      !written)
    return written;
  return term::write_stderr(output::node_lines(outcome->node, outcome->error));
}

}  // namespace

// The outputs print only when every node has ended, node by node, so that they never interleave.
api::Task<void> run_on_all_nodes(const args::SshArgs& args, const Instances& instances) {
  const std::string command = command_text(args.command);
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

}  // namespace qcli::commands
