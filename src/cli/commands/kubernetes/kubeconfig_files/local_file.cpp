/*
 * Reads a whole file into memory through one descriptor, refusing anything but a regular file and
 * anything over the limit. The open never blocks, and fstat on that same descriptor decides the
 * file's type and size, so the file checked is the file read. Reading then runs to end of file,
 * growing the buffer only up to limit + 1 bytes, so a file that grew after the fstat is caught
 * without being read whole.
 */
#include "cli/commands/kubernetes/kubeconfig_files/local_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/process/unique_fd.h"

namespace qcli::commands {
namespace {

// Refusals other than `system` carry no errno, hence the default of 0.
std::unexpected<LocalFileError> refused(LocalFileRefusal refusal, int error = 0) {
  return std::unexpected(LocalFileError{refusal, process::OsError{error}});
}

}  // namespace

std::expected<LocalFile, LocalFileError> read_local_file(const std::filesystem::path& path,
                                                         std::size_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return refused(LocalFileRefusal::system, errno);
  LocalFile file;
  if (::fstat(fd.get(), &file.status) != 0) return refused(LocalFileRefusal::system, errno);
  if (!S_ISREG(file.status.st_mode)) return refused(LocalFileRefusal::not_regular);
  // Checked before any buffer is sized from st_size.
  if (static_cast<std::size_t>(file.status.st_size) > limit) {
    return refused(LocalFileRefusal::too_large);
  }
  // One byte beyond the limit tells a file that grew past it since the fstat.
  file.bytes.resize(static_cast<std::size_t>(file.status.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    // With the buffer full, more bytes may follow; one byte past the limit has already proved the
    // file too large.
    if (filled == file.bytes.size()) {
      if (filled > limit) return refused(LocalFileRefusal::too_large);
      // Doubling, capped at limit + 1: with st_size 100 and limit 1000, the buffer of 101 grows to
      // 202, then 404, 808, and 1001.
      file.bytes.resize(std::min(limit + 1, filled * 2));
    }
    const ssize_t got = ::read(fd.get(), file.bytes.data() + filled, file.bytes.size() - filled);
    // A read cut short by a signal is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refused(LocalFileRefusal::system, errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // The last read may have filled the extra byte before end of file was seen.
  if (filled > limit) return refused(LocalFileRefusal::too_large);
  // Shrinks the buffer to what was read, since the file may have shrunk since the fstat.
  file.bytes.resize(filled);
  return file;
}

}  // namespace qcli::commands
