#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"

#include <utility>

#include <fmt/format.h>

#include "base/utf8.h"

namespace qcli::commands {

CommandError os_failure(std::string message, const process::OsError& error) {
  return CommandError(error.describe()).context(std::move(message));
}

CommandError child_stderr_failure(std::string_view prefix, std::string_view error_bytes) {
  return CommandError(fmt::format("{}: {}", prefix, base::decode_utf8_lossy(error_bytes)));
}

}  // namespace qcli::commands
