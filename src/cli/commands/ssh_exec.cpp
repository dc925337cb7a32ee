/*
 * Turns a service destination into a checked ssh host, then either prints the ssh command line or
 * replaces the running process with ssh. node_host and destination_host feed checked_host, whose
 * refusal names where the destination came from. exec_ssh_to_instance and
 * exec_ssh_command_on_instance take that optional host and refuse when it is absent. Both share
 * shown_line, command_text and become_ssh for printing and for the replacement.
 */
#include "cli/commands/ssh_exec.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/quoted.h"
#include "base/try.h"
#include "cli/process/replace_process.h"
#include "cli/process/shell_line.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/error_text.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

constexpr const char* kNoDestination =
    "Instance does not have an SSH destination yet. It may still be provisioning.";

// Lines printed before the replacement are on their descriptor already: nothing to flush.
CommandResult<void> become_ssh(const process::ArgumentVector& argv) {
  // Control comes back here only when the replacement failed, so the result is always an error
  // carrying the system's reason.
  return std::unexpected(ssh_exec_error(process::replace_process_with(argv)));
}

}  // namespace

term::TerminalText command_text(const std::vector<std::string>& words) {
  return term::as_typed(fmt::format("{}", fmt::join(words, " ")));
}

term::TerminalText shown_line(const process::ArgumentVector& argv) {
  // The host is a checked host name or address; the rest is the user's own, shown as typed.
  return term::as_typed(process::shell_line(argv));
}

term::TerminalText shown_node_line(std::size_t node, const process::ArgumentVector& argv) {
  return term::format("[node-{}] {}\n", node, shown_line(argv));
}

CommandError ssh_exec_error(const process::OsError& error) {
  return CommandError("Failed to execute ssh: " + error.describe());
}

CommandResult<process::SshHost> checked_host(std::string_view destination,
                                             const term::TerminalText& whose) {
  auto host = process::SshHost::from(destination);
  if (!host) {
    return command_error(
        term::error_message("{} that is not a host name: {}", whose, base::quoted(destination)));
  }
  return std::move(*host);
}

CommandResult<std::optional<process::SshHost>> destination_host(
    const std::optional<std::string>& destination, const term::TerminalText& whose) {
  // A missing destination is no error: the caller gets an empty host and decides, as the exec
  // functions do with kNoDestination.
  if (!destination) return std::optional<process::SshHost>();
  auto host = checked_host(*destination, whose);
  QCLI_TRY(host);
  return std::optional(std::move(*host));
}

CommandResult<std::optional<process::SshHost>> node_host(
    const client::models::InstanceModel& instance, std::string_view bid_name, std::size_t node) {
  return destination_host(
      instance.ssh_destination,
      term::format("Bid '{}' has an SSH destination on node {}", bid_name, node));
}

CommandResult<void> exec_ssh_to_instance(const std::optional<process::SshHost>& host,
                                         std::size_t index, std::size_t count, bool show) {
  // This is checked before show, so even --show fails for an instance that has no destination yet.
  if (!host) return command_error(kNoDestination);
  const process::ArgumentVector argv = process::ssh_login_arguments(*host);
  if (show) {
    // With several instances the shown line carries its node prefix: index 1 of count 3 gives a
    // line starting "[node-1] ". A lone instance prints the bare line.
    return term::write_stdout(count > 1 ? shown_node_line(index, argv)
                                        : term::format("{}\n", shown_line(argv)));
  }
  const std::string target = process::ssh_target(*host);
  // The index is zero-based but printed over the count, so node 0 of 2 reads "(node 0/2)".
  const term::TerminalText line =
      count > 1 ? term::format("Connecting to {} (node {}/{})...\n", target, index, count)
                : term::format("Connecting to {}...\n", target);
  QCLI_TRY(term::write_stdout(line));
  return become_ssh(argv);
}

CommandResult<void> exec_ssh_command_on_instance(const std::optional<process::SshHost>& host,
                                                 std::size_t index,
                                                 const std::vector<std::string>& words, bool show) {
  if (!host) return command_error(kNoDestination);
  const process::ArgumentVector argv = process::ssh_command_arguments(*host, words);
  // Unlike a login, a shown command always carries the node prefix, even for a single instance.
  if (show) return term::write_stdout(shown_node_line(index, argv));
  const term::TerminalText line =
      term::format("[node-{}] Running: {}\n", index, command_text(words));
  QCLI_TRY(term::write_stdout(line));
  return become_ssh(argv);
}

}  // namespace qcli::commands
