/*
 * Watches a child through its Linux process descriptor. reserve_watch holds one descriptor open,
 * and watch_child closes it just before pidfd_open so the new descriptor can take the freed slot.
 * PidfdExit then reports the end as that descriptor becoming readable, reaps through waitid on it,
 * and signals through it. Until try_reap has reaped the child, the destructor kills and reaps it
 * instead.
 */
#include "cli/process/child_exit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/wait.h>

#include <cerrno>

#include "cli/process/unique_fd.h"

namespace qcli::process {
namespace {

ExitStatus exit_status(const siginfo_t& info) {
  // For a child that exited, si_status holds its exit code; for any other end, it holds the signal
  // number.
  if (info.si_code == CLD_EXITED) return ExitStatus{info.si_status, std::nullopt};
  return ExitStatus{std::nullopt, info.si_status};
}

// The child through its process descriptor: readable once it has ended, and a signal sent through
// it after the reaping reaches nobody.
class PidfdExit final : public ChildExit {
 public:
  explicit PidfdExit(UniqueFd pidfd) : pidfd_(std::move(pidfd)) {}
  ~PidfdExit() override {
    if (reaped_) return;
    signal(SIGKILL);
    siginfo_t info{};
    while (::waitid(P_PIDFD, id(), &info, WEXITED) != 0 && errno == EINTR) {
    }
  }
  PidfdExit(const PidfdExit&) = delete;
  PidfdExit& operator=(const PidfdExit&) = delete;

  int ended_fd() const override { return pidfd_.get(); }

  OsResult<std::optional<ExitStatus>> try_reap() override {
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PIDFD, id(), &info, WEXITED | WNOHANG) == 0) {
        // With WNOHANG, a running child still lets the call succeed, leaving si_pid at the zero
        // that info was cleared to.
        if (info.si_pid == 0) return std::nullopt;
        reaped_ = true;
        return exit_status(info);
      }
      if (errno != EINTR) return std::unexpected(OsError{errno});
    }
  }

  int signal(int signo) noexcept override {
    return ::pidfd_send_signal(pidfd_.get(), signo, nullptr, 0) == 0 ? 0 : errno;
  }

 private:
  id_t id() const { return static_cast<id_t>(pidfd_.get()); }

  UniqueFd pidfd_;
  bool reaped_ = false;
};

}  // namespace

// One descriptor, given up just before the process descriptor is opened in its place.
OsResult<WatchReservation> reserve_watch() {
  UniqueFd reserved(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!reserved.valid()) return std::unexpected(OsError{errno});
  return WatchReservation{std::move(reserved), UniqueFd()};
}

OsResult<std::unique_ptr<ChildExit>> watch_child(pid_t pid, WatchReservation reserved) {
  reserved.first.reset();
  UniqueFd pidfd(::pidfd_open(pid, 0));
  if (!pidfd.valid()) return std::unexpected(OsError{errno});
  return std::make_unique<PidfdExit>(std::move(pidfd));
}

}  // namespace qcli::process
