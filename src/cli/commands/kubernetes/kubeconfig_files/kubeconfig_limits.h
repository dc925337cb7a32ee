#pragma once
// How much of a kubeconfig the update reads, fetched or local: far above any real one (a file of
// a thousand clusters with their certificates inline is a few megabytes), low enough that endless
// output or a device at the path cannot eat the machine's memory.

#include <cstddef>

namespace qcli::commands {

inline constexpr std::size_t kKubeconfigLimit = 64 * 1024 * 1024;
inline constexpr const char* kKubeconfigLimitText = "64 MiB";

}  // namespace qcli::commands
