/*
 * Finds the kubeconfig path from KUBECONFIG, else from HOME. utf8_variable treats an unset
 * variable and one that is not valid UTF-8 alike, so either falls through to the next source.
 */
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_location.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/utf8.h"

namespace qcli::commands {
namespace {

std::optional<std::string_view> utf8_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !base::is_valid_utf8(value)) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

CommandResult<std::filesystem::path> kubeconfig_path() {
  if (const auto list = utf8_variable("KUBECONFIG")) {
    // With no ":" find returns npos and substr keeps the whole value; "/a/x:/b/y" gives "/a/x".
    return std::filesystem::path(list->substr(0, list->find(':')));
  }
  const auto home = utf8_variable("HOME");
  if (!home) return command_error("HOME environment variable not set");
  return std::filesystem::path(*home) / ".kube" / "config";
}

}  // namespace qcli::commands
