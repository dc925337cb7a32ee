#pragma once
// The answers the module gives without the command library: help texts, usage errors, and the
// words that belong to the host tool. Nothing here maps libcurl, ICU or the shared C++ runtime.

#include <optional>
#include <string>
#include <vector>

#include "cli/util/command_error.h"

namespace qcli {

// For a command line that names no command to run: prints the help or usage error it asks for and
// yields its status (0 or 2), or -1 when the words belong to the host tool. A failed write of the
// help or usage text is the error. Nothing when a command is to run.
std::optional<CommandResult<int>> early_answer(const std::vector<std::string>& argv);

}  // namespace qcli
