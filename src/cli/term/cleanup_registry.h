#pragma once
// What the process puts right before it ends on a signal: the children still running, terminal
// modes saved by a prompt, the temporary files of a command still under way, and the cursor and
// colours of standard output.
//
// Registrations come from the event-loop thread (from several host threads when calls run at
// once) while the cleanup runs on the signal watcher's thread, so the state is guarded by a mutex.
// A mutex is enough because the cleanup never runs inside a signal handler: the handler only
// writes the signal number into a pipe, and the watcher thread acts on it.

#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <termios.h>

namespace qcli {

// A running child, as the cleanup sends it a signal. `signal` never waits, and never reaches a
// process that took the child's pid after the child was reaped; it returns 0 or the errno value.
class SignalableChild {
 public:
  virtual int signal(int signo) noexcept = 0;

 protected:
  ~SignalableChild() = default;
};

// The system calls of the cleanup, replaceable so that a test can see the order they come in.
struct CleanupCalls {
  int (*set_terminal_mode)(int fd, const termios& mode);
  int (*remove_file)(const char* path);  // a file, or an empty directory
  bool (*write)(int fd, std::string_view text);
};

// The calls that act on the system.
CleanupCalls system_cleanup_calls();

class CleanupRegistry {
 public:
  // Saves the current mode of the terminal `fd`, so that the cleanup puts it back. Call it before
  // changing the mode; a second save of the same descriptor replaces the first.
  std::error_code save_terminal_mode(int fd);

  // Puts the saved mode of `fd` back now and forgets it; nothing to do when none is saved.
  std::error_code restore_terminal_mode(int fd);

  // A file, or a directory of our own, that the cleanup removes. Register the path before
  // creating it, so that no moment exists when it is there and the cleanup would not know it;
  // unregister it at once when the exclusive creation fails, for the path is then someone else's.
  // A directory is registered before the files made in it, which the cleanup removes first.
  void register_temporary(std::string path);

  // The file has been renamed into place or removed: the cleanup leaves the path alone.
  void unregister_temporary(std::string_view path);

  // A running child: the cleanup sends it SIGTERM, so that it does not outlive us. The owner keeps
  // it alive until it has unregistered it.
  void register_child(SignalableChild& child);

  // The child is about to go: the cleanup forgets it.
  void unregister_child(SignalableChild& child);

  // The cleanup, in this order: SIGTERM sent to the registered children, saved terminal modes put
  // back, temporaries removed (the latest registered first, so that a directory goes once the
  // files in it are gone; a directory only when empty), then ESC "[?25h" (show the cursor) and ESC
  // "[0m" (reset colours) written to `out` as two writes. The children come first so that they stop
  // writing to the terminal and to files as early as possible; they are not waited for, they end
  // with us. The two sequences come last, so that they are the last bytes we write. Each step is
  // tried whatever the previous ones gave; nothing here fails.
  void run(int out, const CleanupCalls& calls = system_cleanup_calls());

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, termios>> modes_;
  std::vector<std::string> temporaries_;
  std::vector<SignalableChild*> children_;
};

// The registry of this process, run by the signal watcher before the process ends.
CleanupRegistry& cleanup_registry();

}  // namespace qcli
