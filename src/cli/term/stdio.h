#pragma once
// Output straight to the C-level standard streams (file descriptors 1 and 2). Callers write whole
// lines; nothing is buffered in between, so nothing is lost when the process is replaced or ended.

#include <string_view>

namespace qcli::term {

// Writes all of `text` to `fd`, retrying on EINTR and partial writes. False on a write error.
bool write_all(int fd, std::string_view text);

inline bool write_stdout(std::string_view text) { return write_all(1, text); }
inline bool write_stderr(std::string_view text) { return write_all(2, text); }

}  // namespace qcli::term
