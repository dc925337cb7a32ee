#include "base/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

#include "base/close_on_exec.h"

namespace qcli::base {
namespace {

// The write end of the pipe of the group that holds each signal; read by the handler.
std::atomic<int> g_write_ends[NSIG];

extern "C" void on_signal(int signo) {
  int saved_errno = errno;
  unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] ssize_t n =
      ::write(g_write_ends[signo].load(std::memory_order_relaxed), &byte, 1);
  errno = saved_errno;
}

// Takes every pending byte out of the pipe; returns which of `signals` they named.
std::vector<bool> drain_pipe(int fd, const std::vector<int>& signals) {
  std::vector<bool> seen(signals.size());
  unsigned char buf[64];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i)
      for (std::size_t s = 0; s < signals.size(); ++s) seen[s] = seen[s] || buf[i] == signals[s];
  }
  return seen;
}

// The self-pipe, neither end inherited by a child; the handler's write and the drain never block.
int open_pipe(int (&pipe)[2]) {
  int ends[2];
  if (int error = pipe_close_on_exec(ends); error != 0) return error;
  for (int end : ends) {
    if (::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK) != 0) {
      const int error = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      return error;
    }
  }
  pipe[0] = ends[0];
  pipe[1] = ends[1];
  return 0;
}

void restore_saved(const std::vector<int>& signals, const std::vector<struct sigaction>& saved,
                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ::sigaction(signals[i], &saved[i], nullptr);
}

}  // namespace

std::expected<SignalPipe, SignalPipe::Failure> SignalPipe::acquire(SignalGroup& group) {
  std::lock_guard lock(group.mutex_);
  const std::vector<int>& signals = group.signals_;
  if (group.pipe_[0] < 0) {
    if (int error = open_pipe(group.pipe_); error != 0) return std::unexpected(Failure{0, error});
  }
  if (group.holders_ == 0) {
    drain_pipe(group.pipe_[0], signals);
    struct sigaction ours {};
    ours.sa_handler = on_signal;
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (std::size_t i = 0; i < signals.size(); ++i) {
      g_write_ends[signals[i]].store(group.pipe_[1], std::memory_order_relaxed);
      if (::sigaction(signals[i], &ours, &group.saved_[i]) != 0) {
        int error = errno;
        restore_saved(signals, group.saved_, i);
        return std::unexpected(Failure{i, error});
      }
    }
  }
  int fd = ::fcntl(group.pipe_[0], F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    int error = errno;
    if (group.holders_ == 0) restore_saved(signals, group.saved_, signals.size());
    return std::unexpected(Failure{0, error});
  }
  ++group.holders_;
  return SignalPipe(group, fd);
}

SignalPipe::~SignalPipe() {
  if (fd_ >= 0) ::close(fd_);
  if (group_ == nullptr) return;
  std::lock_guard lock(group_->mutex_);
  if (--group_->holders_ > 0) return;
  const std::vector<int>& signals = group_->signals_;
  restore_saved(signals, group_->saved_, signals.size());
  // A signal that arrived after the last reader stopped belongs to the host: hand it over.
  std::vector<bool> pending = drain_pipe(group_->pipe_[0], signals);
  for (std::size_t i = 0; i < signals.size(); ++i)
    if (pending[i]) ::kill(::getpid(), signals[i]);
}

}  // namespace qcli::base
