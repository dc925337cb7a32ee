#pragma once
// Failures of the kubeconfig's own files, which name the system's reason in the message itself, as
// kubectl does: only a command error's outermost message reaches the user.

#include <string_view>

#include "cli/process/os_error.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// "{message}: {the system's text}", such as "Failed to write kubeconfig: Permission denied".
CommandError failure_with_reason(std::string_view message, const process::OsError& error);

}  // namespace qcli::commands
