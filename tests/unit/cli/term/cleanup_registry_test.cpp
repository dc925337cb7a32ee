/*
 * Tests the cleanup registry: temporaries, children and a saved terminal mode can be registered,
 * and unregistering removes an entry. run(fd) sends SIGTERM to the registered children, puts back
 * the saved mode, removes temporaries latest first, and writes the restore sequences to fd. Most
 * tests use real files, a pseudo-terminal and sleep children. The last test passes CleanupCalls
 * that only record, so the order of the steps can be checked exactly.
 */
#include "cli/term/cleanup_registry.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../scratch_files.h"
#include "cli/process/spawn_child.h"

namespace qcli {
namespace {

using testing::kCookedFlags;
using testing::PseudoTerminal;
using testing::ScratchDir;

// The exact bytes run must write, and nothing besides them.
constexpr std::string_view kRestoreSequences = "\x1b[?25h\x1b[0m";

// Runs the cleanup with its output in a pipe; returns what it wrote.
std::string run_cleanup(CleanupRegistry& registry) {
  // run writes into the pipe's write end, which is closed before the read so the read cannot
  // block. A single read of up to 64 bytes takes the whole output.
  int ends[2];
  if (::pipe(ends) != 0) return "pipe failed";
  registry.run(ends[1]);
  ::close(ends[1]);
  std::string written(64, '\0');
  ssize_t n = ::read(ends[0], written.data(), written.size());
  ::close(ends[0]);
  // A failed read (n of -1) gives an empty result rather than a negative size.
  written.resize(n > 0 ? std::size_t(n) : 0);
  return written;
}

TEST(CleanupRegistry, RemovesRegisteredTemporariesOnlyAndWritesTheRestoreSequences) {
  ScratchDir dir;
  const std::string registered = dir.file("registered"), released = dir.file("released"),
                    unknown = dir.file("unknown"), never_created = dir.path("never-created");
  CleanupRegistry registry;
  registry.register_temporary(registered);
  registry.register_temporary(released);
  // A registered path that was never created does not stop the rest of the cleanup.
  registry.register_temporary(never_created);
  registry.unregister_temporary(released);
  // A directory of ours, registered before the file made in it.
  const std::string directory = dir.path("private");
  // The directory is registered before the file inside it. Removal goes latest first, so the file
  // is gone before the directory's turn.
  registry.register_temporary(directory);
  std::filesystem::create_directory(directory);
  const std::string inside = dir.file("private/merge.yaml");
  registry.register_temporary(inside);

  EXPECT_EQ(run_cleanup(registry), kRestoreSequences);
  EXPECT_FALSE(std::filesystem::exists(registered));
  EXPECT_TRUE(std::filesystem::exists(released));
  EXPECT_TRUE(std::filesystem::exists(unknown));
  EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(CleanupRegistry, PutsTheSavedTerminalModeBack) {
  PseudoTerminal tty;
  ASSERT_GE(tty.fd(), 0);
  ASSERT_EQ(tty.local_flags() & kCookedFlags, kCookedFlags);
  CleanupRegistry registry;
  // A false error code means the mode was saved.
  ASSERT_FALSE(registry.save_terminal_mode(tty.fd()));
  tty.make_raw();

  run_cleanup(registry);
  EXPECT_EQ(tty.local_flags() & kCookedFlags, kCookedFlags);
}

TEST(CleanupRegistry, AModePutBackByThePromptIsForgotten) {
  PseudoTerminal tty;
  ASSERT_GE(tty.fd(), 0);
  CleanupRegistry registry;
  ASSERT_FALSE(registry.save_terminal_mode(tty.fd()));
  tty.make_raw();
  // Restoring through the registry both puts the mode back and drops the saved copy.
  ASSERT_FALSE(registry.restore_terminal_mode(tty.fd()));
  EXPECT_EQ(tty.local_flags() & kCookedFlags, kCookedFlags);

  // Whatever the terminal is set to afterwards is no longer ours to undo.
  tty.make_raw();
  run_cleanup(registry);
  EXPECT_EQ(tty.local_flags() & kCookedFlags, tcflag_t{0});
}

TEST(CleanupRegistry, SavingTheModeOfANonTerminalFails) {
  ScratchDir dir;
  int fd = ::open(dir.file("plain").c_str(), O_RDONLY);
  CleanupRegistry registry;
  // tcgetattr on a plain file fails with ENOTTY, which std::errc names
  // inappropriate_io_control_operation.
  EXPECT_EQ(registry.save_terminal_mode(fd), std::errc::inappropriate_io_control_operation);
  ::close(fd);
}

// A real `sleep` child, seen through its watch; killed and reaped at the end if still running.
class SleepingChild {
 public:
  // If spawning fails, exit_ stays null and started() reports false, so the tests stop before
  // touching the child.
  SleepingChild() {
    auto spawned = process::spawn_child(
        {"sleep", "30"},
        {process::Input::Null, process::Output::Discard, process::Output::Discard});
    if (spawned) exit_ = std::move(spawned->exit);
  }

  bool started() const { return exit_ != nullptr; }
  process::ChildExit& child() { return *exit_; }

  // The signal that ended the child within `timeout_ms` (0 when it exited by itself), or nothing
  // when it is still running then.
  std::optional<int> ended_by(int timeout_ms) {
    // ended_fd becomes readable once the child has ended.
    pollfd ready{exit_->ended_fd(), POLLIN, 0};
    // A timeout or a poll error both count as still running.
    if (::poll(&ready, 1, timeout_ms) != 1) return std::nullopt;
    auto status = exit_->try_reap();
    // A failed reap, or one that gives no status, returns -1, which matches no expected value.
    if (!status || !*status) return -1;
    return (*status)->signal.value_or(0);
  }

 private:
  std::unique_ptr<process::ChildExit> exit_;
};

TEST(CleanupRegistry, SendsSigtermToTheRegisteredChildrenOnly) {
  SleepingChild registered, released, unknown;
  ASSERT_TRUE(registered.started() && released.started() && unknown.started());
  CleanupRegistry registry;
  registry.register_child(registered.child());
  registry.register_child(released.child());
  // Unregistering must undo the registration, so this child must keep running.
  registry.unregister_child(released.child());

  EXPECT_EQ(run_cleanup(registry), kRestoreSequences);
  // Generous: the signal is sent before the cleanup returns, the child's end takes a moment.
  EXPECT_EQ(registered.ended_by(5000), SIGTERM);
  // The released child gets 200 ms to show that no signal reached it.
  EXPECT_EQ(released.ended_by(200), std::nullopt);
  EXPECT_EQ(unknown.ended_by(0), std::nullopt);
}

// The order of the steps, seen through calls and children that only record themselves.
std::vector<std::string> g_calls;

// Records its number and the signal instead of signalling anything, and reports success.
class RecordingChild final : public SignalableChild {
 public:
  explicit RecordingChild(int number) : number_(number) {}
  int signal(int signo) noexcept override {
    g_calls.push_back("signal " + std::to_string(number_) + " " + std::to_string(signo));
    return 0;
  }

 private:
  int number_;
};

// The expected order: children in registration order, then the terminal mode on the saved fd, then
// temporaries latest first, then each sequence as its own write.
TEST(CleanupRegistry, ChildrenFirstThenTerminalThenTemporariesLatestFirstThenTheSequences) {
  PseudoTerminal tty;
  ASSERT_GE(tty.fd(), 0);
  CleanupRegistry registry;
  registry.register_temporary("/scratch/merge.tmp");
  ASSERT_FALSE(registry.save_terminal_mode(tty.fd()));
  RecordingChild first(41), second(42);
  registry.register_child(first);
  registry.register_temporary("/scratch/other.tmp");
  registry.register_child(second);

  g_calls.clear();
  // The three calls set a mode, remove a path and write text. Each pushes a record and returns
  // success through the comma operator. No path is touched, so the /scratch paths need not exist.
  CleanupCalls recording{
      [](int fd, const termios&) { return g_calls.push_back("mode " + std::to_string(fd)), 0; },
      [](const char* path) { return g_calls.push_back(std::string("remove ") + path), 0; },
      [](int fd, std::string_view text) {
        return g_calls.push_back("write " + std::to_string(fd) + " " + std::string(text)), true;
      },
  };
  // fd 7 is never opened; only the recording write call sees it.
  registry.run(7, recording);
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "signal 41 " + std::to_string(SIGTERM),
                         "signal 42 " + std::to_string(SIGTERM),
                         "mode " + std::to_string(tty.fd()),
                         "remove /scratch/other.tmp",
                         "remove /scratch/merge.tmp",
                         "write 7 \x1b[?25h",
                         "write 7 \x1b[0m",
                     }));
}

}  // namespace
}  // namespace qcli
