#pragma once
// The top of every call: starts the signal watcher, parses the words, and runs one command.
// Yields 0 (success or help), 2 (usage error), -1 (the words belong to the host tool) or the
// command's error.

#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "cli/util/command_error.h"

namespace qcli {

boost::asio::awaitable<CommandResult<int>> run_command(std::vector<std::string> argv);

}  // namespace qcli
