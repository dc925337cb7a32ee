/*
 * Rewrites an existing file through a single descriptor: opened write-only without creating it or
 * following a final link, then optionally chmod'd, truncated, written in full, fsync'd and closed.
 * Each failing step returns its errno as an OsError, so a missing file or a link at the path fails
 * at the open.
 */
#include "cli/commands/kubernetes/kubeconfig_files/file_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/try.h"
#include "cli/commands/kubernetes/kubeconfig_files/new_file.h"
#include "cli/process/unique_fd.h"

namespace qcli::commands {

using process::OsError;

std::expected<void, OsError> overwrite_file(const std::filesystem::path& path,
                                            std::string_view text, std::optional<mode_t> mode) {
  // O_NONBLOCK: a FIFO put at the path since it was read fails instead of waiting for a reader.
  process::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(OsError{errno});
  if (mode && ::fchmod(fd.get(), *mode) != 0) return std::unexpected(OsError{errno});
  if (::ftruncate(fd.get(), 0) != 0) return std::unexpected(OsError{errno});
  QCLI_TRY(write_whole(fd.get(), text));
  if (::fsync(fd.get()) != 0) return std::unexpected(OsError{errno});
  // The descriptor is released before closing so that UniqueFd does not close it again, and the
  // result of close is checked because it can report a failed write.
  if (::close(fd.release()) != 0) return std::unexpected(OsError{errno});
  return {};
}

}  // namespace qcli::commands
