#include "cli/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/close_on_exec.h"
#include "base/system_error_text.h"
#include "base/try.h"
#include "cli/term/byte_stream.h"
#include "cli/term/cleanup_registry.h"

namespace qcli {
namespace {

int exit_status_for(int signo) {
  switch (signo) {
    case SIGINT:
      return 130;
    case SIGTERM:
      return 143;
    default:
      return 129;
  }
}

std::string watcher_failure(int error) {
  return fmt::format("Failed to setup the signal watcher: {} (os error {})",
                     base::system_error_text(error), error);
}

[[noreturn]] void end_process(int signo) {
  cleanup_registry().run(STDOUT_FILENO);
  std::fflush(stdout);
  std::fflush(stderr);
  // _exit, not exit: other threads may be inside libcurl or OpenSSL, whose atexit cleanup would
  // race with them; everything we print is already written to the descriptors.
  ::_exit(exit_status_for(signo));
}

// The watcher thread: waits for a signal number on the registration's pipe, or for the stop pipe's
// write end to close.
// When several calls watch at once, another watcher may take the byte first; this one waits again.
void watch(int signal_fd, int stop_fd) {
  pollfd fds[2] = {{signal_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  while (true) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      unsigned char signo = 0;
      if (::read(signal_fd, &signo, 1) == 1) end_process(signo);
    } else if (fds[0].revents != 0) {
      return;  // the pipe failed: nothing more can arrive on it
    }
    if (fds[1].revents != 0) return;
  }
}

}  // namespace

SignalWatcher::SignalWatcher(SignalRegistration registration, const int (&stop)[2])
    : registration_(std::move(registration)),
      signal_fd_(registration_.release_read_fd()),
      stop_read_fd_(stop[0]),
      stop_write_fd_(stop[1]) {}

std::expected<std::unique_ptr<SignalWatcher>, std::string> SignalWatcher::start() {
  auto registration = SignalRegistration::acquire();
  QCLI_TRY(registration);
  int stop[2];
  if (int error = base::pipe_close_on_exec(stop); error != 0)
    return std::unexpected(watcher_failure(error));
  std::unique_ptr<SignalWatcher> watcher(new SignalWatcher(std::move(*registration), stop));
  try {
    watcher->thread_ = std::thread(watch, watcher->signal_fd_, stop[0]);
  } catch (const std::system_error& e) {
    return std::unexpected(watcher_failure(e.code().value()));
  }
  return watcher;
}

SignalWatcher::~SignalWatcher() {
  ::close(stop_write_fd_);
  if (thread_.joinable()) thread_.join();
  ::close(stop_read_fd_);
  ::close(signal_fd_);
}

std::unique_ptr<SignalWatcher> watch_signals() {
  auto watcher = SignalWatcher::start();
  if (watcher) return std::move(*watcher);
  term::write_bytes(2, watcher.error() + "\n");
  return nullptr;
}

}  // namespace qcli
