#include "cli/commands/ssh_exec.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/process/replace_process.h"
#include "cli/process/ssh_arguments.h"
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

term::TerminalText command_text(const std::vector<std::string>& words) {
  return term::as_typed(fmt::format("{}", fmt::join(words, " ")));
}

CommandError ssh_exec_error(const process::OsError& error) {
  return CommandError("Failed to execute ssh: " + error.describe());
}

CommandResult<void> exec_ssh_to_instance(const client::models::InstanceModel& instance,
                                         std::size_t index, std::size_t count, bool show) {
  if (!instance.ssh_destination) return command_error(kNoDestination);
  const std::string target = process::ssh_target(*instance.ssh_destination);
  term::TerminalText line;
  if (show) {
    line = count > 1 ? term::format("[node-{}] ssh {}\n", index, target)
                     : term::format("ssh {}\n", target);
    return term::write_stdout(line);
  }
  line = count > 1 ? term::format("Connecting to {} (node {}/{})...\n", target, index, count)
                   : term::format("Connecting to {}...\n", target);
  if (auto written = term::write_stdout(line); !written) return written;
  return become_ssh(process::ssh_login_arguments(*instance.ssh_destination));
}

CommandResult<void> exec_ssh_command_on_instance(const client::models::InstanceModel& instance,
                                                 std::size_t index,
                                                 const std::vector<std::string>& words, bool show) {
  if (!instance.ssh_destination) return command_error(kNoDestination);
  const std::string target = process::ssh_target(*instance.ssh_destination);
  const term::TerminalText command = command_text(words);
  if (show)
    return term::write_stdout(term::format("[node-{}] ssh {} {}\n", index, target, command));
  if (auto written = term::write_stdout(term::format("[node-{}] Running: {}\n", index, command));
      !written) {
    return written;
  }
  return become_ssh(process::ssh_command_arguments(*instance.ssh_destination, words));
}

}  // namespace qcli::commands
