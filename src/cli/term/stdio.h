#pragma once
// Output straight to the C-level standard streams (file descriptors 1 and 2). Callers write whole
// lines; nothing is buffered in between, so nothing is lost when the process is replaced or ended.
//
// A write that fails is returned as a command error, so output lost to a full disk or a file-size
// limit never passes for success. A closed pipe is the one failure that stays quiet: the reader
// (`| head`) has what it wanted.

#include <string_view>

#include "cli/util/command_error.h"

namespace qcli::term {

// Writes all of `text` to `fd`, retrying on EINTR and partial writes. On failure other than
// EPIPE: "Failed to write to standard output: " (or standard error) and the system's reason.
CommandResult<void> write_all(int fd, std::string_view text);

inline CommandResult<void> write_stdout(std::string_view text) {
  return write_all(1, text);
}
inline CommandResult<void> write_stderr(std::string_view text) {
  return write_all(2, text);
}

}  // namespace qcli::term
