#pragma once
// Bytes straight to a file descriptor, for the few texts that are not shown through a
// TerminalText: what a remote command wrote (printed as it wrote it), the command line's own help
// and usage texts and the fault texts of the entry (which must not load the Unicode library), and
// the writers of stdio.h. scripts/check-layers holds the list of files that may include this.
//
// A write that fails is returned as a command error, so output lost to a full disk or a file-size
// limit never passes for success. A closed pipe is the one failure that stays quiet: the reader
// (`| head`) has what it wanted.

#include <string_view>

#include "cli/util/command_error.h"

namespace qcli::term {

// Writes all of `bytes` to `fd`, retrying on EINTR and partial writes. On failure other than
// EPIPE: "Failed to write to standard output: " (or standard error) and the system's reason.
CommandResult<void> write_bytes(int fd, std::string_view bytes);

}  // namespace qcli::term
