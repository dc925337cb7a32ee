#pragma once
// An existing file rewritten through itself, as kubectl writes a kubeconfig: every name and mount
// of the file sees the new text, and its owner and group stay.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/process/os_error.h"

namespace qcli::commands {

// `text` as the whole of the regular file `path` (no link at its end): with `mode`, the permission
// bits set to it first, so that the text never sits in a file more open than that; then the file
// truncated, written and flushed to the disk. A failure part way leaves the file partly written.
std::expected<void, process::OsError> overwrite_file(const std::filesystem::path& path,
                                                     std::string_view text,
                                                     std::optional<mode_t> mode);

}  // namespace qcli::commands
