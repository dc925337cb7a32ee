#pragma once
// The process-wide registration of SIGINT, SIGTERM and SIGHUP that the signal watcher reads
// (base/signal_pipe.h): the host's dispositions are saved by the first holder and put back by the
// last.

#include <expected>
#include <string>
#include <utility>

#include "base/signal_pipe.h"

namespace qcli {

class SignalRegistration {
 public:
  // On failure, the text names the signal that could not be set up and the system error.
  static std::expected<SignalRegistration, std::string> acquire();

  // A descriptor of our own that becomes readable with one byte, the signal number, per
  // delivered signal. The caller takes ownership of it.
  int release_read_fd() { return pipe_.release_read_fd(); }

 private:
  explicit SignalRegistration(base::SignalPipe pipe) : pipe_(std::move(pipe)) {}
  base::SignalPipe pipe_;
};

}  // namespace qcli
