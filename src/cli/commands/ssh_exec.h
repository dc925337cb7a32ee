#pragma once
// Logging in to one instance, or running one command on it, by becoming the `ssh` program. Used by
// the bid path of `ssh` and by its interactive picker.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/term/terminal_text.h"

#include "cli/process/os_error.h"
#include "cli/util/command_error.h"
#include "client/models/instance_model.h"

namespace qcli::commands {

// The command words joined with single blanks, as every line that shows a remote command prints
// them.
term::TerminalText command_text(const std::vector<std::string>& words);

// "Failed to execute ssh: {}" with the system's reason.
CommandError ssh_exec_error(const process::OsError& error);

// A login to instance `index` of `count`: with `show` prints the ssh line and succeeds; otherwise
// prints the connecting line and replaces the process, returning only when that failed.
CommandResult<void> exec_ssh_to_instance(const client::models::InstanceModel& instance,
                                         std::size_t index, std::size_t count, bool show);

// One remote command on instance `index`, each word its own argument: as above.
CommandResult<void> exec_ssh_command_on_instance(const client::models::InstanceModel& instance,
                                                 std::size_t index,
                                                 const std::vector<std::string>& words, bool show);

}  // namespace qcli::commands
