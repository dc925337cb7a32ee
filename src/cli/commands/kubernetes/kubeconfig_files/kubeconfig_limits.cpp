/*
 * Turns a YAML reader error into a command error: an oversized expansion names the document and
 * the limit, and any other error keeps the reader's message under `parse_failure`.
 */
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_limits.h"

#include <utility>

#include <fmt/format.h>

namespace qcli::commands {

CommandError yaml_refusal(const kubeconfig::YamlError& error, std::string_view document,
                          std::string parse_failure) {
  if (error.too_large) {
    return CommandError(fmt::format("{} is larger than {} once its aliases are expanded", document,
                                    kKubeconfigLimitText));
  }
  return CommandError(error.message).context(std::move(parse_failure));
}

}  // namespace qcli::commands
