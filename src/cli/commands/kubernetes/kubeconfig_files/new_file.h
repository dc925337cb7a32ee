#pragma once
// Files created whole by the kubeconfig update, never through a link and never over another file.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/process/os_error.h"

namespace qcli::commands {

// The owner a file replacing another one takes over from it.
struct FileOwner {
  uid_t user;
  gid_t group;
  // Whether a file the system will not give to them is a failure (EPERM) rather than kept ours.
  bool required = false;
};

// Creates `path` exclusively (an existing file or link there is a failure) with the permission
// bits `mode`, whatever the umask, and writes `text`; with `flush` the data reaches the disk
// before this returns. With `owner`, the file is given to that user and group where the system
// lets us (root replacing another user's file), so that the user keeps it; where it does not, the
// file stays ours, or the creation fails when the owner is required. The path is in the cleanup
// registry until the caller renames or removes it; on failure the file is removed and unregistered
// here.
std::expected<void, process::OsError> create_new_file(
    const std::filesystem::path& path, std::string_view text, mode_t mode, bool flush,
    std::optional<FileOwner> owner = std::nullopt);

// `create_new_file` under the name "{prefix}{random}{suffix}" in `directory`, the random part
// drawn from the system's random source so that nobody can foresee it and stand a file or a link
// there first; the name taken is the result.
std::expected<std::filesystem::path, process::OsError> create_unique_file(
    const std::filesystem::path& directory, std::string_view prefix, std::string_view suffix,
    std::string_view text, mode_t mode, bool flush, std::optional<FileOwner> owner = std::nullopt);

// All of `text` written to `fd`, in as many writes as it takes.
std::expected<void, process::OsError> write_whole(int fd, std::string_view text);

// Removes `path` and takes it out of the cleanup registry; a failure to remove is ignored.
void remove_temporary(const std::filesystem::path& path);

}  // namespace qcli::commands
