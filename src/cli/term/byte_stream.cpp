/*
 * Writes a whole text to a descriptor, looping over partial writes: EINTR retries, a closed pipe
 * counts as done, and any other failure becomes a command error naming the stream.
 */
#include "cli/term/byte_stream.h"

#include "base/system_error_text.h"

#include <unistd.h>
#include <cerrno>

#include <fmt/format.h>

namespace qcli::term {
namespace {

std::string stream_name(int fd) {
  if (fd == 1) return "standard output";
  if (fd == 2) return "standard error";
  return fmt::format("file descriptor {}", fd);
}

}  // namespace

CommandResult<void> write_bytes(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n >= 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    // Saved at once, since building the message below may change errno.
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EPIPE) return {};
    return command_error(
        fmt::format("Failed to write to {}: {}", stream_name(fd), base::system_error_text(error)));
  }
  return {};
}

}  // namespace qcli::term
