#pragma once
// The user's kubeconfig file: read, copied aside, and written whole.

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

// What a write did to the file's permission bits.
struct KubeconfigWrite {
  mode_t mode;                          // the bits the file has now
  std::optional<mode_t> narrowed_from;  // the old ones, when the write took some away
};

// `text` as the whole of the target. Where a new file renamed over the target reaches every name
// the user reads it by and keeps its owner, that is how: flushed, then renamed, so that a failure
// leaves the old file whole. Else (the file has other hard links, is a mount point, or is another
// user's file that the user may write but may not give away) the file itself is truncated and
// written, as kubectl writes it. The owner and group of an existing file are kept; so are its
// owner's permission bits, but group and others get none (the file holds credentials), except
// where another user's file is written in place, which keeps its mode. A new file is readable and
// writable by its owner only. A failure names the system's reason.
CommandResult<KubeconfigWrite> write_kubeconfig(const LocalKubeconfig& local,
                                                std::string_view text);

// Takes from the backup every permission bit that the file no longer has after the update, so
// that the copy is no more readable than the file. A backup removed meanwhile is left alone.
CommandResult<void> narrow_backup(const std::filesystem::path& backup, mode_t file_mode);

// What the user's file now holds, when not the bytes given (or absent for none): whether another
// program changed it since. An unreadable file counts as changed.
bool changed_since(const LocalKubeconfig& local);

}  // namespace qcli::commands
