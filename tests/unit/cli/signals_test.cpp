/*
 * Tests the signal watcher for SIGINT, SIGTERM and SIGHUP. One test shows that the host's own
 * dispositions come back only when the last of two watchers is reset. The others run a death test
 * per signal. In the forked child, a watcher is started over a raw terminal, a registered file and
 * a redirected standard output, and the process then signals itself. The parent checks the exit
 * status, the removed file, the written sequences and the terminal mode.
 */
#include "cli/signals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>

#include "cli/term/cleanup_registry.h"
#include "scratch_files.h"

namespace qcli {
namespace {

using testing::kCookedFlags;
using testing::PseudoTerminal;
using testing::ScratchDir;

// status is 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives
// 129.
struct SignalCase {
  int signo;
  int status;
  friend void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << "signal " << c.signo << " ends with " << c.status;
  }
};
constexpr SignalCase kCases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

// Does nothing; only its address is compared.
extern "C" void host_handler(int) {}

// Passing a null new action reads the current handler without changing it.
void (*handler_of(int signo))(int) {
  struct sigaction current {};
  ::sigaction(signo, nullptr, &current);
  return current.sa_handler;
}

TEST(SignalWatcher, TheLastOfSeveralWatchersPutsTheHostDispositionsBack) {
  struct sigaction host {};
  host.sa_handler = host_handler;
  sigemptyset(&host.sa_mask);
  struct sigaction before[3];
  // Installs the host handler and keeps the earlier actions in before.
  for (int i = 0; i < 3; ++i) ::sigaction(kCases[i].signo, &host, &before[i]);

  auto first = SignalWatcher::start();
  auto second = SignalWatcher::start();
  ASSERT_TRUE(first && second);
  // While either watcher is running, its handlers are the ones installed.
  for (const auto& c : kCases) EXPECT_NE(handler_of(c.signo), host_handler) << c.signo;
  first->reset();
  for (const auto& c : kCases) EXPECT_NE(handler_of(c.signo), host_handler) << c.signo;
  second->reset();
  for (const auto& c : kCases) EXPECT_EQ(handler_of(c.signo), host_handler) << c.signo;

  // Puts back the actions from before the test, so no later test finds host_handler installed.
  for (int i = 0; i < 3; ++i) ::sigaction(kCases[i].signo, &before[i], nullptr);
}

// The calling thread keeps busy and never yields to anything: the watcher's own thread must end
// the process, after putting the terminal back, removing the registered file and writing the
// restore sequences to standard output.
[[noreturn]] void register_then_signal_and_spin(int signo, const PseudoTerminal& tty,
                                                const std::string& temporary,
                                                const std::string& output) {
  ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
  // The mode is saved while it is still cooked; the later make_raw gives the cleanup something to
  // undo.
  cleanup_registry().save_terminal_mode(tty.fd());
  tty.make_raw();
  cleanup_registry().register_temporary(temporary);
  // The watcher stays alive for the whole spin.
  auto watcher = watch_signals();
  ::kill(::getpid(), signo);
  // A busy wait with no system call. If no watcher ends the process within ten seconds, _exit(0)
  // does, and status 0 fails ExitedWithCode.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
  }
  ::_exit(0);
}

class SignalWatcherExit : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalWatcherExit, EndsABusyProcessWithTheSignalsStatusAfterTheCleanup) {
  ScratchDir dir;
  PseudoTerminal tty;
  ASSERT_GE(tty.fd(), 0);
  // The file is created first, so its removal can be observed; stdout is only a path until the
  // child opens it.
  const std::string temporary = dir.file("merge.tmp"), output = dir.path("stdout");

  // The empty pattern accepts any standard error output.
  EXPECT_EXIT(register_then_signal_and_spin(GetParam().signo, tty, temporary, output),
              ::testing::ExitedWithCode(GetParam().status), "");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(testing::read_file(output), "\x1b[?25h\x1b[0m");
  // The terminal was opened before the fork, so the parent sees the mode the child's cleanup put
  // back.
  EXPECT_EQ(tty.local_flags() & kCookedFlags, kCookedFlags);
}

// Each instance is named after its signal number.
INSTANTIATE_TEST_SUITE_P(EachSignal, SignalWatcherExit, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::to_string(test.param.signo); });

}  // namespace
}  // namespace qcli
