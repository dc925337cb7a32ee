#include "cli/signal_registration.h"

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "base/close_on_exec.h"
#include "base/system_error_text.h"

namespace qcli {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<const char*, 3> kNames = {"SIGINT", "SIGTERM", "SIGHUP"};

std::mutex g_mutex;
int g_holders = 0;
std::array<struct sigaction, 3> g_saved{};
int g_pipe[2] = {-1, -1};

extern "C" void on_signal(int signo) {
  int saved_errno = errno;
  unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

std::string failure(size_t index, int error) {
  return fmt::format("Failed to setup {} handler: {} (os error {})", kNames[index],
                     base::system_error_text(error), error);
}

// Takes every pending byte out of the pipe; returns which signals they named.
std::array<bool, 3> drain_pipe() {
  std::array<bool, 3> seen{};
  unsigned char buf[64];
  ssize_t n;
  while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i)
      for (size_t s = 0; s < kSignals.size(); ++s) seen[s] |= buf[i] == kSignals[s];
  }
  return seen;
}

// The self-pipe, neither end inherited by a child; the handler's write and the drain never block.
int open_pipe() {
  int ends[2];
  if (int error = base::pipe_close_on_exec(ends); error != 0) return error;
  for (int end : ends) {
    if (::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK) != 0) {
      const int error = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      return error;
    }
  }
  g_pipe[0] = ends[0];
  g_pipe[1] = ends[1];
  return 0;
}

void restore_saved(size_t count) {
  for (size_t i = 0; i < count; ++i) ::sigaction(kSignals[i], &g_saved[i], nullptr);
}

}  // namespace

std::expected<SignalRegistration, std::string> SignalRegistration::acquire() {
  std::lock_guard lock(g_mutex);
  if (g_pipe[0] < 0) {
    if (int error = open_pipe(); error != 0) return std::unexpected(failure(0, error));
  }
  if (g_holders == 0) {
    drain_pipe();
    struct sigaction ours {};
    ours.sa_handler = on_signal;
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i) {
      if (::sigaction(kSignals[i], &ours, &g_saved[i]) != 0) {
        int error = errno;
        restore_saved(i);
        return std::unexpected(failure(i, error));
      }
    }
  }
  int fd = ::fcntl(g_pipe[0], F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    int error = errno;
    if (g_holders == 0) restore_saved(kSignals.size());
    return std::unexpected(failure(0, error));
  }
  ++g_holders;
  return SignalRegistration(fd);
}

SignalRegistration::~SignalRegistration() {
  if (fd_ >= 0) ::close(fd_);
  if (!held_) return;
  std::lock_guard lock(g_mutex);
  if (--g_holders > 0) return;
  restore_saved(kSignals.size());
  // A signal that arrived after the last watcher stopped belongs to the host: hand it over.
  std::array<bool, 3> pending = drain_pipe();
  for (size_t i = 0; i < kSignals.size(); ++i)
    if (pending[i]) ::kill(::getpid(), kSignals[i]);
}

}  // namespace qcli
