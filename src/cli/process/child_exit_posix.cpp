#include "cli/process/child_exit.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/close_on_exec.h"
#include "cli/process/unique_fd.h"

namespace qcli::process {
namespace {

// Where the child stands, as the waiting thread and the reaping have seen it.
enum class Stage {
  Running,  // or ended, unseen yet: the pid is still ours
  Ended,    // a zombie until we reap it: the pid is still ours
  Gone,     // reaped, by us or by someone else: the pid may name another process by now
};

ExitStatus exit_status(int status) {
  if (WIFEXITED(status)) return ExitStatus{WEXITSTATUS(status), std::nullopt};
  return ExitStatus{std::nullopt, WTERMSIG(status)};
}

// The child seen through a thread of its own, blocked until the child ends (WNOWAIT: it stays a
// zombie, its pid ours), which then records the end and closes the write end of a pipe. The lock
// is held only around calls that return at once, so the signal path never waits on the thread.
//
// macOS could have the end from kqueue (EVFILT_PROC, NOTE_EXIT) instead of a thread; its waitid
// has had faults with WNOWAIT in the past. Neither can be tried here.
class WaitingThreadExit final : public ChildExit {
 public:
  WaitingThreadExit(pid_t pid, UniqueFd ended) : pid_(pid), ended_(std::move(ended)) {}
  ~WaitingThreadExit() override {
    if (stage() != Stage::Gone) signal(SIGKILL);
    if (waiter_.joinable()) waiter_.join();
    std::lock_guard lock(mutex_);
    if (stage_ != Stage::Gone) reap(0);
  }
  WaitingThreadExit(const WaitingThreadExit&) = delete;
  WaitingThreadExit& operator=(const WaitingThreadExit&) = delete;

  // Starts the waiting thread, which owns `ended_write` from then on.
  void start(int ended_write) {
    waiter_ = std::thread([this, ended_write] { wait_for_end(ended_write); });
  }

  // Leaves the child alone from now on: it is the caller's to end.
  void disown() {
    std::lock_guard lock(mutex_);
    stage_ = Stage::Gone;
  }

  int ended_fd() const override { return ended_.get(); }

  OsResult<std::optional<ExitStatus>> try_reap() override {
    std::lock_guard lock(mutex_);
    // Before the thread has seen the end, reaping could leave it waiting on a recycled pid.
    if (stage_ == Stage::Running) return std::nullopt;
    if (stage_ == Stage::Gone) return std::unexpected(OsError{ECHILD});
    return reap(WNOHANG);
  }

  int signal(int signo) noexcept override {
    std::lock_guard lock(mutex_);
    if (stage_ == Stage::Gone) return ESRCH;
    return ::kill(pid_, signo) == 0 ? 0 : errno;
  }

 private:
  Stage stage() {
    std::lock_guard lock(mutex_);
    return stage_;
  }

  void wait_for_end(int ended_write) {
    siginfo_t info{};
    int rc;
    while ((rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT)) != 0 &&
           errno == EINTR) {
    }
    {
      std::lock_guard lock(mutex_);
      // Failing, the child is not ours to wait for (reaped elsewhere): its pid is no longer ours.
      stage_ = rc == 0 ? Stage::Ended : Stage::Gone;
    }
    ::close(ended_write);
  }

  // With the lock held and the end seen.
  OsResult<std::optional<ExitStatus>> reap(int options) {
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (reaped == 0) return std::nullopt;
    stage_ = Stage::Gone;
    if (reaped < 0) return std::unexpected(OsError{errno});
    return exit_status(status);
  }

  const pid_t pid_;
  UniqueFd ended_;
  std::mutex mutex_;
  Stage stage_ = Stage::Running;
  std::thread waiter_;
};

}  // namespace

// The pipe itself: its read end the loop waits on, its write end the waiting thread's.
OsResult<WatchReservation> reserve_watch() {
  int ends[2];
  if (int error = base::pipe_close_on_exec(ends); error != 0)
    return std::unexpected(OsError{error});
  return WatchReservation{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

OsResult<std::unique_ptr<ChildExit>> watch_child(pid_t pid, WatchReservation reserved) {
  auto exit = std::make_unique<WaitingThreadExit>(pid, std::move(reserved.first));
  try {
    exit->start(reserved.second.get());
    reserved.second.release();
  } catch (const std::system_error& e) {
    exit->disown();
    return std::unexpected(OsError{e.code().value()});
  }
  return exit;
}

}  // namespace qcli::process
