#pragma once
// Where the user's kubeconfig file is.

#include <filesystem>

#include "cli/util/command_error.h"

namespace qcli::commands {

// The first entry of KUBECONFIG (split at ":" only; empty when the variable is empty or starts
// with ":"); without a UTF-8 KUBECONFIG, ~/.kube/config. Fails when HOME is needed and is unset or
// not UTF-8.
CommandResult<std::filesystem::path> kubeconfig_path();

}  // namespace qcli::commands
