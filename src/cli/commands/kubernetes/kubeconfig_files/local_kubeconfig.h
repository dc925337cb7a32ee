#pragma once
// The user's kubeconfig file: read, copied aside, and replaced whole.

#include <filesystem>
#include <optional>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// Absent when the path's metadata cannot be read; otherwise the file read as a kubeconfig.
CommandResult<std::optional<kubeconfig::KubeConfig>> read_local_kubeconfig(
    const std::filesystem::path& path);

// A copy of the file's contents, permission bits and (where the system lets us) owner beside it,
// named "{file name}.backup.{local time %Y%m%d_%H%M%S}", replacing whatever stands at that name, a
// link included, by a rename.
CommandResult<std::filesystem::path> backup_kubeconfig(const std::filesystem::path& path);

// The document written to a new file beside the one the path ends at (links followed), flushed,
// then renamed over it: a failure leaves the old file whole. An existing file's permission bits
// and owner are kept; a new file is readable and writable by its owner only.
CommandResult<void> write_kubeconfig(const std::filesystem::path& path,
                                     const kubeconfig::KubeConfig& config);

}  // namespace qcli::commands
