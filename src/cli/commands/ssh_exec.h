#pragma once
// Logging in to one instance, or running one command on it, by becoming the `ssh` program. Used by
// the bid path of `ssh` and by its interactive picker.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/process/os_error.h"
#include "cli/process/ssh_arguments.h"
#include "cli/process/ssh_host.h"
#include "cli/term/terminal_text.h"
#include "cli/util/command_error.h"
#include "client/models/instance_model.h"

namespace qcli::commands {

// The command words joined with single blanks, as every line that shows a remote command prints
// them.
term::TerminalText command_text(const std::vector<std::string>& words);

// "[node-{node}] " and the argument vector as a line to paste into a shell, each word quoted where
// the shell would read it otherwise.
term::TerminalText shown_node_line(std::size_t node, const process::ArgumentVector& argv);

// "Failed to execute ssh: {}" with the system's reason.
CommandError ssh_exec_error(const process::OsError& error);

// A destination from the service as a host for ssh, or the refusal "{whose} that is not a host
// name: {destination}", `whose` saying where it was found ("Bid 'b' has an SSH destination on
// node 2"), the destination in the quoted diagnostic form.
CommandResult<process::SshHost> checked_host(std::string_view destination,
                                             const term::TerminalText& whose);

// An instance's destination, when it has one, checked as above.
CommandResult<std::optional<process::SshHost>> destination_host(
    const std::optional<std::string>& destination, const term::TerminalText& whose);

// The destination of node `node` of the bid named `bid_name`: none when the instance has none,
// else checked as a host, a refusal naming the bid and the node.
CommandResult<std::optional<process::SshHost>> node_host(
    const client::models::InstanceModel& instance, std::string_view bid_name, std::size_t node);

// A login to instance `index` of `count` at `host` (none: the instance has no destination): with
// `show` prints the ssh line and succeeds; otherwise prints the connecting line and replaces the
// process, returning only when that failed.
CommandResult<void> exec_ssh_to_instance(const std::optional<process::SshHost>& host,
                                         std::size_t index, std::size_t count, bool show);

// One remote command on instance `index`, each word its own argument: as above.
CommandResult<void> exec_ssh_command_on_instance(const std::optional<process::SshHost>& host,
                                                 std::size_t index,
                                                 const std::vector<std::string>& words, bool show);

}  // namespace qcli::commands
