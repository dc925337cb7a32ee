#pragma once
// How much of a kubeconfig the update reads, fetched or local: far above any real one (a file of
// a thousand clusters with their certificates inline is a few megabytes), low enough that endless
// output or a device at the path cannot eat the machine's memory. The YAML reader bounds what a
// document's aliases expand it to by the same.

#include <cstddef>

#include "cli/kubeconfig/yaml_document.h"

namespace qcli::commands {

inline constexpr std::size_t kKubeconfigLimit = kubeconfig::kMaxExpandedBytes;
inline constexpr const char* kKubeconfigLimitText = "64 MiB";

}  // namespace qcli::commands
