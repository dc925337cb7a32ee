#pragma once
// A process-wide, reference-counted registration of a fixed group of signals. The group's first
// holder saves the host's dispositions (handler, flags and mask) and installs ours, which writes
// the signal number into the group's self-pipe; the last holder puts the saved dispositions back
// and hands the host any signal that came after the last reader stopped. Calls running at once
// from several host threads share one registration of a group.

#include <csignal>
#include <cstddef>
#include <expected>
#include <mutex>
#include <utility>
#include <vector>

namespace qcli::base {

class SignalGroup {
 public:
  explicit SignalGroup(std::vector<int> signals)
      : signals_(std::move(signals)), saved_(signals_.size()) {}
  SignalGroup(const SignalGroup&) = delete;
  SignalGroup& operator=(const SignalGroup&) = delete;

  const std::vector<int>& signals() const { return signals_; }

 private:
  friend class SignalPipe;

  std::vector<int> signals_;
  std::mutex mutex_;
  int holders_ = 0;
  std::vector<struct sigaction> saved_;  // the host's dispositions while the group is held
  int pipe_[2] = {-1, -1};               // made once, kept for the life of the process
};

class SignalPipe {
 public:
  // What could not be set up: the position of the signal in its group (0 for the pipe itself)
  // and the errno value.
  struct Failure {
    std::size_t index;
    int error;
  };
  static std::expected<SignalPipe, Failure> acquire(SignalGroup& group);

  SignalPipe(SignalPipe&& other) noexcept
      : group_(std::exchange(other.group_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}
  SignalPipe& operator=(SignalPipe&&) = delete;
  ~SignalPipe();

  // A descriptor of our own (a duplicate of the pipe's non-blocking read end) that becomes
  // readable with one byte, the signal number, per delivered signal. The caller takes ownership.
  int release_read_fd() { return std::exchange(fd_, -1); }

 private:
  SignalPipe(SignalGroup& group, int fd) : group_(&group), fd_(fd) {}
  SignalGroup* group_;
  int fd_;
};

}  // namespace qcli::base
