// Child processes on the event loop: exit statuses, captured and discarded streams, start
// failures, default signal dispositions, cancellation that kills and reaps, children in parallel.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "../scratch_files.h"
#include "cli/api/join.h"
#include "cli/process/child.h"
#include "cli/runtime.h"
#include "host_signals.h"

namespace qcli::process {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

OsResult<Finished> run(std::vector<std::string> argv, Streams streams = {}) {
  Runtime runtime;
  return runtime.block_on(run_child(std::move(argv), streams));
}

// A child as one task of a join: its start failure and an unsuccessful exit become failures.
api::Task<void> child_task(std::vector<std::string> argv) {
  auto finished = co_await run_child(std::move(argv), Streams{});
  if (!finished) co_return command_error("start: " + finished.error().text());
  if (!finished->status.success()) co_return command_error("exit: " + finished->error.text());
  co_return CommandResult<void>{};
}

api::Task<void> fail_after(Clock::duration delay) {
  asio::steady_timer timer(co_await asio::this_coro::executor, delay);
  co_await timer.async_wait(asio::use_awaitable);
  co_return command_error("stop");
}

struct OutcomeCase {
  std::vector<std::string> argv;
  std::optional<int> code;
  std::optional<int> signal;
  std::string output;
  std::string error;
};

TEST(RunChild, ReportsExitStatusAndCapturedStreams) {
  const std::vector<OutcomeCase> cases = {
      {{"/bin/echo", "hello", "two words"}, 0, std::nullopt, "hello two words\n", ""},
      {{"/bin/sh", "-c", "exit 3"}, 3, std::nullopt, "", ""},
      {{"sh", "-c", "printf 'out\\r\\nno end'; printf err >&2; exit 1"},
       1,
       std::nullopt,
       "out\r\nno end",
       "err"},
      {{"sh", "-c", "kill -TERM $$"}, std::nullopt, SIGTERM, "", ""},
      // Arguments reach the program as they are: no shell sees them.
      {{"/bin/echo", "$HOME", "*", "a;b"}, 0, std::nullopt, "$HOME * a;b\n", ""},
  };
  for (const auto& c : cases) {
    auto finished = run(c.argv);
    ASSERT_TRUE(finished) << c.argv.back() << ": " << finished.error().text();
    EXPECT_EQ(finished->status.code, c.code) << c.argv.back();
    EXPECT_EQ(finished->status.signal, c.signal) << c.argv.back();
    EXPECT_EQ(finished->output.text(), c.output) << c.argv.back();
    EXPECT_EQ(finished->error.text(), c.error) << c.argv.back();
  }
}

TEST(RunChild, SetsEnvironmentVariablesOnTopOfTheInheritedOnes) {
  ::setenv("QCLI_TEST_KEPT", "kept", 1);
  ::setenv("QCLI_TEST_REPLACED", "old", 1);
  Runtime runtime;
  auto finished = runtime.block_on(run_child(
      {"sh", "-c",
       "printf '%s|%s|%s' \"$QCLI_TEST_KEPT\" \"$QCLI_TEST_REPLACED\" \"$QCLI_TEST_NEW\"; "
       "env | grep -c '^QCLI_TEST_REPLACED='"},
      Streams{}, {{"QCLI_TEST_REPLACED", "new"}, {"QCLI_TEST_NEW", "a:b"}}));
  ::unsetenv("QCLI_TEST_KEPT");
  ::unsetenv("QCLI_TEST_REPLACED");
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->output.text(), "kept|new|a:b1\n");
  // The process's own environment is left alone.
  EXPECT_EQ(std::getenv("QCLI_TEST_NEW"), nullptr);
}

TEST(RunChild, TheApiKeyIsWithheldWhateverElseIsSet) {
  ::setenv("QUARN_API_KEY", "qk-canary-child", 1);
  const std::string script = "printf '%s|%s' \"${QUARN_API_KEY-withheld}\" \"$QCLI_TEST_SET\"";
  const std::vector<std::pair<EnvironmentSettings, std::string>> cases = {
      {{}, "withheld|"}, {{{"QCLI_TEST_SET", "x"}}, "withheld|x"}};
  for (const auto& [environment, expected] : cases) {
    Runtime runtime;
    auto finished = runtime.block_on(run_child({"sh", "-c", script}, Streams{}, environment));
    ASSERT_TRUE(finished.has_value()) << finished.error().text();
    EXPECT_EQ(finished->output.text(), expected);
  }
  EXPECT_STREQ(std::getenv("QUARN_API_KEY"), "qk-canary-child");
  ::unsetenv("QUARN_API_KEY");
}

TEST(RunChild, ReadsBothStreamsWhileTheChildWrites) {
  // More than a pipe holds, on standard output first: reading one stream after the other would
  // leave the child blocked on the second.
  auto finished = run({"sh", "-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero"});
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->error.size(), 300000u);
  EXPECT_EQ(finished->output.size(), 200000u);
}

TEST(RunChild, ConnectsStreamsAsAsked) {
  struct StreamCase {
    Streams streams;
    const char* script;
    const char* output = "";  // what reaches us of the script's "echo out; echo err >&2"
    const char* error = "";
  };
  // /proc/$$ is the shell itself: inside $(...), /proc/self would be the substitution's process.
  const std::vector<StreamCase> cases = {
      {{Input::Null, Output::Discard, Output::Discard},
       "test \"$(readlink /proc/$$/fd/0)\" = /dev/null && "
       "test \"$(readlink /proc/$$/fd/1)\" = /dev/null && "
       "test \"$(readlink /proc/$$/fd/2)\" = /dev/null"},
      {{Input::Empty, Output::Capture, Output::Capture},
       "test -p /proc/$$/fd/0 && test -z \"$(cat)\" && test -p /proc/$$/fd/1 && "
       "test -p /proc/$$/fd/2",
       "out\n",
       "err\n"},
      {{Input::Null, Output::Capture, Output::Discard},
       "test \"$(readlink /proc/$$/fd/0)\" = /dev/null && test -p /proc/$$/fd/1 && "
       "test \"$(readlink /proc/$$/fd/2)\" = /dev/null",
       "out\n"},
  };
  for (const auto& c : cases) {
    auto finished =
        run({"sh", "-c", std::string(c.script) + " && echo out && echo err >&2"}, c.streams);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status.code, 0) << c.script << "\n" << finished->error.text();
    EXPECT_EQ(finished->output.text(), c.output) << c.script;
    EXPECT_EQ(finished->error.text(), c.error) << c.script;
  }
}

// Endless output is cut a block past the limit and the child ends on the broken pipe; output
// within the limit, and standard error, are untouched by it.
TEST(RunChild, CapturedOutputStopsPastItsLimit) {
  auto endless = run({"cat", "/dev/zero"}, Streams{.output_limit = 100'000});
  ASSERT_TRUE(endless);
  EXPECT_GT(endless->output.size(), 100'000u);
  EXPECT_LE(endless->output.size(), 100'000u + CapturedBytes::kBlockSize);
  EXPECT_EQ(endless->status.signal, SIGPIPE);
  auto within = run({"sh", "-c", "printf 12345; printf 1234567 >&2"}, Streams{.output_limit = 5});
  ASSERT_TRUE(within);
  EXPECT_EQ(within->output.text(), "12345");
  EXPECT_EQ(within->error.text(), "1234567");
  EXPECT_EQ(within->status.code, 0);
}

// The child starts in the directory asked for, ours otherwise.
TEST(RunChild, StartsInTheDirectoryGiven) {
  auto there = run({"pwd"}, Streams{.directory = "/usr/bin"});
  ASSERT_TRUE(there);
  EXPECT_EQ(there->output.text(), "/usr/bin\n");
  auto missing = run({"pwd"}, Streams{.directory = "/nonexistent/qcli"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(RunChild, AMissingProgramIsAnOsError) {
  for (const char* program : {"qcli-no-such-program", "/nonexistent/program"}) {
    auto finished = run({program});
    ASSERT_FALSE(finished) << program;
    EXPECT_EQ(finished.error().code, ENOENT);
    EXPECT_EQ(finished.error().text(), "No such file or directory");
  }
  auto empty = run({});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, EINVAL);
}

TEST(RunChild, TheChildHasDefaultSignalsWhateverTheHostIgnores) {
  qcli::testing::HostSignals host;
  auto finished = run({"cat", "/proc/self/status"});
  ASSERT_TRUE(finished);
  EXPECT_EQ(qcli::testing::classic_signals(finished->output.text(), "SigIgn"), 0u);
  EXPECT_EQ(qcli::testing::classic_signals(finished->output.text(), "SigBlk"), 0u);
  // And as a program sees it: `yes` into a closed pipe ends quietly on SIGPIPE instead of
  // reporting a write error.
  auto pipeline = run({"sh", "-c", "yes | head -n 1"});
  ASSERT_TRUE(pipeline);
  EXPECT_EQ(pipeline->output.text(), "y\n");
  EXPECT_EQ(pipeline->error.text(), "");
}

bool process_exists(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

pid_t read_pid(const std::string& path) {
  std::ifstream in(path);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

TEST(RunChild, CancellationKillsAndReapsTheChild) {
  qcli::testing::ScratchDir dir;
  const std::string pid_file = dir.path("pid");
  Runtime runtime;
  const auto started = Clock::now();
  std::vector<api::Task<void>> tasks;
  tasks.push_back(child_task({"sh", "-c", "echo $$ > " + pid_file + "; exec sleep 30"}));
  tasks.push_back(fail_after(300ms));
  auto joined = runtime.block_on(api::join_erased(std::move(tasks)));
  const auto took = Clock::now() - started;

  ASSERT_FALSE(joined);
  EXPECT_EQ(joined.error().message(), "stop");
  EXPECT_LT(took, 5s);
  const pid_t pid = read_pid(pid_file);
  ASSERT_GT(pid, 0);
  // Gone entirely: a child killed but not reaped would still be there as a zombie.
  EXPECT_FALSE(process_exists(pid));
}

std::vector<double> read_times(const std::string& path) {
  std::ifstream in(path);
  std::vector<double> times;
  for (double t; in >> t;) times.push_back(t);
  return times;
}

TEST(RunChild, ChildrenRunInParallel) {
  qcli::testing::ScratchDir dir;
  std::vector<api::Task<void>> tasks;
  for (int i = 0; i < 3; ++i) {
    const std::string file = dir.path("times" + std::to_string(i));
    tasks.push_back(
        child_task({"sh", "-c", "date +%s.%N > " + file + "; sleep 1; date +%s.%N >> " + file}));
  }
  Runtime runtime;
  auto joined = runtime.block_on(api::join_erased(std::move(tasks)));
  ASSERT_TRUE(joined) << joined.error().message();
  double last_start = 0, first_end = 1e300;
  for (int i = 0; i < 3; ++i) {
    auto times = read_times(dir.path("times" + std::to_string(i)));
    ASSERT_EQ(times.size(), 2u);
    last_start = std::max(last_start, times[0]);
    first_end = std::min(first_end, times[1]);
  }
  // Every child had started before any had ended: they ran at the same time.
  EXPECT_LT(last_start, first_end);
}

api::Task<void> note_time_after(Clock::duration delay, Clock::time_point& at) {
  asio::steady_timer timer(co_await asio::this_coro::executor, delay);
  co_await timer.async_wait(asio::use_awaitable);
  at = Clock::now();
  co_return CommandResult<void>{};
}

api::Task<void> note_child_end(Clock::time_point& at) {
  std::vector<std::string> sleep = {"sleep", "1"};
  auto finished = co_await run_child(std::move(sleep), Streams{});
  at = Clock::now();
  if (!finished) co_return command_error(finished.error().text());
  co_return CommandResult<void>{};
}

TEST(RunChild, TheLoopRunsOnWhileAChildRuns) {
  Clock::time_point timer_fired, child_ended;
  std::vector<api::Task<void>> tasks;
  tasks.push_back(note_child_end(child_ended));
  tasks.push_back(note_time_after(100ms, timer_fired));
  Runtime runtime;
  ASSERT_TRUE(runtime.block_on(api::join_erased(std::move(tasks))));
  // A wait that blocked the loop thread would hold the timer back until the child had ended.
  EXPECT_LT(timer_fired, child_ended);
}

}  // namespace
}  // namespace qcli::process
