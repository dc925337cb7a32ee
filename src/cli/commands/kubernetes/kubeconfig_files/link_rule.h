#pragma once
// The kubeconfig path's symbolic links, followed as the kernel's protected-symlinks rule would
// follow them whatever the machine's setting: in a sticky directory that everyone may write (such
// as /tmp), a link is followed only when it belongs to the user or to the directory's owner, so
// that another user cannot plant a link there that sends our credentials into their file.

#include <filesystem>

#include "cli/util/command_error.h"

namespace qcli::commands {

// The file the path ends at, every link of every component followed under that rule; the part
// that does not exist yet is kept as written, so that a new file is created there. A link the
// rule refuses is an error naming it.
CommandResult<std::filesystem::path> follow_links_safely(const std::filesystem::path& path);

}  // namespace qcli::commands
