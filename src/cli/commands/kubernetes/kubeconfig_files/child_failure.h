#pragma once
// The failures of the ssh and kubectl runs of the kubeconfig update.

#include <string>
#include <string_view>

#include "cli/process/os_error.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// `message` over the system's error as its cause.
CommandError os_failure(std::string message, const process::OsError& error);

// "{prefix}: {standard error}", the bytes decoded with every invalid sequence replaced and shown
// as term::shown_lines shows a child's error output.
CommandError child_stderr_failure(std::string_view prefix, std::string_view error_bytes);

}  // namespace qcli::commands
