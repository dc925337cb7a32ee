/*
 * Builds the errors for failed child runs. os_failure puts the system error's description under
 * `message` as context. child_stderr_failure decodes the child's standard error lossily and
 * formats it after `prefix`.
 */
#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"

#include <utility>

#include "base/utf8.h"
#include "cli/term/error_text.h"

namespace qcli::commands {

CommandError os_failure(std::string message, const process::OsError& error) {
  return CommandError(error.describe()).context(std::move(message));
}

CommandError child_stderr_failure(std::string_view prefix, std::string_view error_bytes) {
  const std::string error = base::decode_utf8_lossy(error_bytes);
  return CommandError(term::error_message("{}: {}", prefix, term::shown_lines(error)));
}

}  // namespace qcli::commands
