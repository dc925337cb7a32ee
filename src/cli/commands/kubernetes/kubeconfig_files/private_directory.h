#pragma once
// A directory of our own in a shared one, for files that a program we run reads with whatever
// else stands beside them.

#include <expected>
#include <filesystem>
#include <string_view>

#include "cli/process/os_error.h"

namespace qcli::commands {

// Creates "{prefix}{random}" in `parent`, owner-only (0700), under a name nobody can foresee and
// never over an existing name; the path is in the cleanup registry until
// `remove_private_directory`, so that a signal removes it, once the files made in it are gone.
std::expected<std::filesystem::path, process::OsError> create_private_directory(
    const std::filesystem::path& parent, std::string_view prefix);

// Removes the directory, emptied by the caller, and takes it out of the cleanup registry; a
// failure to remove is ignored.
void remove_private_directory(const std::filesystem::path& path);

}  // namespace qcli::commands
