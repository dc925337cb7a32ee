#pragma once
// The signal watcher of one call: on SIGINT, SIGTERM or SIGHUP it restores the terminal and ends the
// process with 130, 143 or 129. Between calls the host's own dispositions are in place.

#include <boost/asio/awaitable.hpp>

namespace qcli {

// Shows the cursor and resets colours on standard output; never fails.
void restore_terminal();

// Runs until the process ends on a signal or the task is cancelled with its runtime.
boost::asio::awaitable<void> signal_task();

}  // namespace qcli
