/*
 * Joins a message and the OS error's text with a colon into a command error.
 */
#include "cli/commands/kubernetes/kubeconfig_files/reasoned_failure.h"

#include <fmt/format.h>

namespace qcli::commands {

CommandError failure_with_reason(std::string_view message, const process::OsError& error) {
  return CommandError(fmt::format("{}: {}", message, error.text()));
}

}  // namespace qcli::commands
