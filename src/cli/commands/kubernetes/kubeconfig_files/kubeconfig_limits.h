#pragma once
// How much of a kubeconfig the update reads, fetched or local: far above any real one (a file of
// a thousand clusters with their certificates inline is a few megabytes), low enough that endless
// output or a device at the path cannot eat the machine's memory. The YAML reader bounds what a
// document's aliases expand it to by the same.

#include <cstddef>
#include <string_view>

#include "cli/kubeconfig/yaml_document.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

inline constexpr std::size_t kKubeconfigLimit = kubeconfig::kMaxExpandedBytes;
inline constexpr const char* kKubeconfigLimitText = "64 MiB";

// Why `document` ("Remote kubeconfig", "Local kubeconfig") could not be read: larger than the
// limit once its aliases are expanded, or else `parse_failure` with the reader's reason as cause.
CommandError yaml_refusal(const kubeconfig::YamlError& error, std::string_view document,
                          std::string parse_failure);

}  // namespace qcli::commands
