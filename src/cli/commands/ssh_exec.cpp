#include "cli/commands/ssh_exec.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/quoted.h"
#include "base/try.h"
#include "cli/process/replace_process.h"
#include "cli/process/shell_line.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/control_escape.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

constexpr const char* kNoDestination =
    "Instance does not have an SSH destination yet. It may still be provisioning.";

// Lines printed before the replacement are on their descriptor already: nothing to flush.
CommandResult<void> become_ssh(const process::ArgumentVector& argv) {
  return std::unexpected(ssh_exec_error(process::replace_process_with(argv)));
}

}  // namespace

std::string command_text(const std::vector<std::string>& words) {
  return fmt::format("{}", fmt::join(words, " "));
}

std::string shown_node_line(std::size_t node, const process::ArgumentVector& argv) {
  return fmt::format("[node-{}] {}\n", node, process::shell_line(argv));
}

CommandError ssh_exec_error(const process::OsError& error) {
  return CommandError("Failed to execute ssh: " + error.describe());
}

CommandResult<process::SshHost> checked_host(std::string_view destination, std::string_view whose) {
  auto host = process::SshHost::from(destination);
  if (!host) {
    return command_error(
        fmt::format("{} that is not a host name: {}", whose, base::quoted(destination)));
  }
  return std::move(*host);
}

CommandResult<std::optional<process::SshHost>> destination_host(
    const std::optional<std::string>& destination, std::string_view whose) {
  if (!destination) return std::optional<process::SshHost>();
  auto host = checked_host(*destination, whose);
  QCLI_TRY(host);
  return std::optional(std::move(*host));
}

CommandResult<std::optional<process::SshHost>> node_host(
    const client::models::InstanceModel& instance, std::string_view bid_name, std::size_t node) {
  return destination_host(instance.ssh_destination,
                          fmt::format("Bid '{}' has an SSH destination on node {}",
                                      term::escape_controls(bid_name), node));
}

CommandResult<void> exec_ssh_to_instance(const std::optional<process::SshHost>& host,
                                         std::size_t index, std::size_t count, bool show) {
  if (!host) return command_error(kNoDestination);
  const process::ArgumentVector argv = process::ssh_login_arguments(*host);
  if (show) {
    const std::string shown = process::shell_line(argv);
    return term::write_stdout(count > 1 ? fmt::format("[node-{}] {}\n", index, shown)
                                        : fmt::format("{}\n", shown));
  }
  const std::string target = term::escape_controls(process::ssh_target(*host));
  const std::string line =
      count > 1 ? fmt::format("Connecting to {} (node {}/{})...\n", target, index, count)
                : fmt::format("Connecting to {}...\n", target);
  if (auto written = term::write_stdout(line); !written) return written;
  return become_ssh(argv);
}

CommandResult<void> exec_ssh_command_on_instance(const std::optional<process::SshHost>& host,
                                                 std::size_t index,
                                                 const std::vector<std::string>& words, bool show) {
  if (!host) return command_error(kNoDestination);
  const process::ArgumentVector argv = process::ssh_command_arguments(*host, words);
  if (show) return term::write_stdout(shown_node_line(index, argv));
  const std::string line = fmt::format("[node-{}] Running: {}\n", index, command_text(words));
  if (auto written = term::write_stdout(line); !written) return written;
  return become_ssh(argv);
}

}  // namespace qcli::commands
