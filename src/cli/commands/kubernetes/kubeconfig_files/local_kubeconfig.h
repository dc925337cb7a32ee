#pragma once
// The user's kubeconfig file: read, copied aside, and replaced whole.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// The user's file as the update read it.
struct LocalKubeconfig {
  std::filesystem::path target;  // the file the path ends at, links followed
  // Absent when the target's metadata cannot be read (no file there yet); else its bytes, its
  // metadata and its records.
  std::optional<std::string> bytes;
  struct stat status {};
  std::optional<kubeconfig::KubeConfig> config;
};

// The file at `path`, links followed only where the protected-symlinks rule allows. A plain null
// list ("users: null", as kubectl writes an empty kind) reads as an empty list. A file that is not
// a regular file is refused at once, and so is one larger than the limit.
CommandResult<LocalKubeconfig> read_local_kubeconfig(const std::filesystem::path& path);

// The path's directory and the target's, created with their missing ancestors.
CommandResult<void> create_kubeconfig_directories(const std::filesystem::path& path,
                                                  const LocalKubeconfig& local);

// Fails with the system's reason, as any writer of the file would, when the user may not write
// the existing file: it is then not replaced, though the directory would allow a rename over it.
CommandResult<void> check_writable(const LocalKubeconfig& local);

// A copy of the bytes read, with the file's permission bits and (where the system lets us) owner,
// beside it: `at`, or else a new name "{file name}.backup.{local time %Y%m%d_%H%M%S}". Whatever
// stands at that name, a link included, is replaced by a rename.
CommandResult<std::filesystem::path> backup_kubeconfig(
    const std::filesystem::path& path, const LocalKubeconfig& local,
    const std::optional<std::filesystem::path>& at = std::nullopt);

// `text` written to a new file beside the target, flushed, then renamed over it: a failure leaves
// the old file whole. The owner of an existing file is kept and so are its owner's permission
// bits, but group and others get none: the file holds credentials. A new file is readable and
// writable by its owner only. Yields the old mode when that took permissions away.
CommandResult<std::optional<mode_t>> write_kubeconfig(const LocalKubeconfig& local,
                                                      std::string_view text);

// What the user's file now holds, when not the bytes given (or absent for none): whether another
// program changed it since. An unreadable file counts as changed.
bool changed_since(const LocalKubeconfig& local);

}  // namespace qcli::commands
