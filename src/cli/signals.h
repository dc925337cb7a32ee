#pragma once
// The signal watcher of one call: a thread of its own that, on SIGINT, SIGTERM or SIGHUP, runs the
// cleanup registry and ends the process with 130, 143 or 129. It never needs the event loop, so a
// loop kept busy (a long render, say) does not delay it. Between calls the host's own dispositions
// are in place.

#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "cli/signal_registration.h"

namespace qcli {

class SignalWatcher {
 public:
  // Registers the three signals and starts the thread. On failure, the text says what could not
  // be set up, and nothing is left registered.
  static std::expected<std::unique_ptr<SignalWatcher>, std::string> start();

  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;
  ~SignalWatcher();  // stops the thread, then releases the registration

 private:
  SignalWatcher(SignalRegistration registration, const int (&stop)[2]);

  SignalRegistration registration_;  // released last: the thread reads its pipe until joined
  int signal_fd_;
  int stop_read_fd_;   // the thread stops when this reads end-of-file:
  int stop_write_fd_;  // when this is closed
  std::thread thread_;
};

// The watcher of one call, kept for as long as the result lives. A failure to start it is
// reported on standard error and the call runs on without one.
[[nodiscard]] std::unique_ptr<SignalWatcher> watch_signals();

}  // namespace qcli
