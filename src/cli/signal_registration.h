#pragma once
// A process-wide, reference-counted registration of SIGINT, SIGTERM and SIGHUP. The first holder
// saves the host's dispositions (handler, flags and mask) and installs ours, which writes the
// signal number into a self-pipe; the last holder puts the saved dispositions back. Calls running
// at once from several host threads share one registration.

#include <expected>
#include <string>
#include <utility>

namespace qcli {

class SignalRegistration {
 public:
  // On failure, the text names the signal that could not be set up and the system error.
  static std::expected<SignalRegistration, std::string> acquire();

  SignalRegistration(SignalRegistration&& other) noexcept
      : held_(std::exchange(other.held_, false)), fd_(std::exchange(other.fd_, -1)) {}
  SignalRegistration& operator=(SignalRegistration&&) = delete;
  ~SignalRegistration();

  // A descriptor of our own (a duplicate of the pipe's read end) that becomes readable with one
  // byte, the signal number, per delivered signal. The caller takes ownership of it.
  int release_read_fd() { return std::exchange(fd_, -1); }

 private:
  explicit SignalRegistration(int fd) : held_(true), fd_(fd) {}
  bool held_;
  int fd_;
};

}  // namespace qcli
