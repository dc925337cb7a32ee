#pragma once
// What a host interpreter does to signals, for tests of what a child inherits, and the signal
// fields of /proc/PID/status that show what it got.

#include <signal.h>

#include <sstream>
#include <string>

namespace qcli::testing {

// Ignores SIGPIPE and blocks SIGUSR1 in this thread until the end of the scope.
class HostSignals {
 public:
  HostSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &pipe_);
    sigset_t usr1;
    ::sigemptyset(&usr1);
    ::sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, &mask_);
  }
  ~HostSignals() {
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    ::sigaction(SIGPIPE, &pipe_, nullptr);
  }
  HostSignals(const HostSignals&) = delete;
  HostSignals& operator=(const HostSignals&) = delete;

 private:
  struct sigaction pipe_ {};
  sigset_t mask_;
};

// The value of one field of a /proc/PID/status text, such as "SigIgn".
inline std::string status_field(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + ":", 0) == 0)
      return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  return "(absent)";
}

// The signals 1 to 31 in a signal-set field of a /proc/PID/status text. The C library keeps two
// signals of its own above them ignored, which is none of our doing.
inline unsigned long classic_signals(const std::string& status, const std::string& name) {
  return std::stoul(status_field(status, name), nullptr, 16) & 0x7fffffffUL;
}

}  // namespace qcli::testing
