#include "cli/commands/ssh_all_nodes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/commands/ssh_exec.h"
#include "cli/output/instance_output.h"
#include "cli/process/child.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/byte_stream.h"
#include "cli/term/stdio.h"
#include "cli/wait/waits.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using Instances = std::vector<models::InstanceModel>;
// Each node's host, in node order; none for a node without a destination.
using Hosts = std::vector<std::optional<process::SshHost>>;

// What one node's remote command left behind; its exit status is kept but never decides anything.
struct NodeCommandResult {
  std::uint64_t node = 0;
  process::ExitStatus status;
  process::CapturedBytes output;
  process::CapturedBytes error;
};

// A node's command ran, or its `ssh` could not be started.
using NodeOutcome = process::OsResult<NodeCommandResult>;

// Runs `ssh` for one node, its input the null device and both its streams kept whole. A failure to
// start is the node's own outcome rather than the join's, so that the nodes before it still print.
api::Task<NodeOutcome> run_on_node_task(std::uint64_t node, process::SshHost destination,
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
std::optional<api::Task<NodeOutcome>> spawn_node_command(
    std::uint64_t node, const std::optional<process::SshHost>& host,
    const std::vector<std::string>& words) {
  if (!host) return std::nullopt;
  return run_on_node_task(node, *host, words);
}

// Every node's host, checked before anything is waited for, shown or run.
CommandResult<Hosts> node_hosts(const lookup::BidInstances& found) {
  Hosts hosts;
  for (std::size_t node = 0; node < found.instances.size(); ++node) {
    auto host = node_host(found.instances[node], found.bid.name, node);
    QCLI_TRY(host);
    hosts.push_back(std::move(*host));
  }
  return hosts;
}

term::TerminalText shown_node_lines(const Hosts& hosts, const std::vector<std::string>& words) {
  term::TerminalText out;
  for (std::size_t node = 0; node < hosts.size(); ++node) {
    if (hosts[node]) {
      out += shown_node_line(node, process::ssh_command_arguments(*hosts[node], words));
    } else {
      out += term::format("[node-{}] (no SSH destination available)\n", node);
    }
  }
  return out;
}

api::Task<void> wait_for_every_node(const Hosts& hosts) {
  for (const auto& host : hosts) {
    if (!host) continue;
    QCLI_CO_TRY(co_await wait::wait_for_ssh(*host));
  }
  co_return CommandResult<void>{};
}

// Each stream's lines are written as they are made, a piece at a time: the captured bytes are the
// only whole copy of the output there is.
CommandResult<void> print_node_outcome(const NodeOutcome& outcome) {
  if (!outcome) return command_error(outcome.error().describe());
  QCLI_TRY(
      output::write_node_lines(outcome->node, outcome->output.blocks(),
                               [](std::string_view piece) { return term::write_bytes(1, piece); }));
  return output::write_node_lines(
      outcome->node, outcome->error.blocks(),
      [](std::string_view piece) { return term::write_bytes(2, piece); });
}

}  // namespace

// The outputs print only when every node has ended, node by node, so that they never interleave.
api::Task<void> run_on_all_nodes(const args::SshArgs& args, const lookup::BidInstances& found) {
  const term::TerminalText command = command_text(args.command);
  auto hosts = node_hosts(found);
  QCLI_CO_TRY(hosts);
  if (!args.no_wait && !args.show) {
    QCLI_CO_TRY(co_await wait_for_every_node(*hosts));
  }
  if (args.show) co_return term::write_stdout(shown_node_lines(*hosts, args.command));

  QCLI_CO_TRY(term::write_stdout(
      term::format("Running command on {} node(s) in parallel: {}\n", hosts->size(), command)));
  std::vector<api::Task<NodeOutcome>> tasks;
  for (std::size_t node = 0; node < hosts->size(); ++node) {
    if (auto task = spawn_node_command(node, (*hosts)[node], args.command))
      tasks.push_back(std::move(*task));
  }
  auto outcomes = co_await api::join_all(std::move(tasks));
  if (!outcomes) co_return std::unexpected(std::move(outcomes.error()).context("Task join error"));
  for (const NodeOutcome& outcome : *outcomes) {
    QCLI_CO_TRY(print_node_outcome(outcome));
  }
  co_return CommandResult<void>{};
}

}  // namespace qcli::commands
