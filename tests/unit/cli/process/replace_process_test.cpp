// Replacing the process: the new program starts with default signals, and a failure leaves the
// host's dispositions and mask as they were.

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "cli/process/child.h"
#include "cli/process/replace_process.h"
#include "cli/runtime.h"
#include "host_signals.h"

namespace qcli::process {
namespace {

constexpr const char* kReplaceNow = "QCLI_TEST_REPLACE_PROCESS";

// Run only as a child of the test below (skipped otherwise, and never listed on its own): becomes
// `cat /proc/self/status`.
TEST(ReplaceProcessChildOnly, BecomesCat) {
  if (::getenv(kReplaceNow) == nullptr) GTEST_SKIP() << "runs only as the child of another test";
  qcli::testing::HostSignals host;
  OsError failed = replace_process_with({"cat", "/proc/self/status"});
  FAIL() << "exec failed: " << failed.text();
}

// Run as a child by the test below: becomes a shell that prints the API key it inherited.
TEST(ReplaceProcessChildOnly, BecomesAShellShowingTheKey) {
  if (::getenv(kReplaceNow) == nullptr) GTEST_SKIP() << "runs only as the child of another test";
  ASSERT_NE(::getenv("QUARN_API_KEY"), nullptr);
  OsError failed = replace_process_with({"sh", "-c", "printf '%s' \"${QUARN_API_KEY-withheld}\""});
  FAIL() << "exec failed: " << failed.text();
}

TEST(ReplaceProcess, TheNewProgramDoesNotInheritTheApiKey) {
  Runtime runtime;
  auto finished = runtime.block_on(run_child(
      {"/proc/self/exe", "--gtest_filter=ReplaceProcessChildOnly.BecomesAShellShowingTheKey"},
      Streams{}, {{kReplaceNow, "1"}, {"QUARN_API_KEY", "qk-canary-replace"}}));
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->status.code, 0) << finished->output.text();
  // After the test program's own lines, what the shell printed.
  EXPECT_TRUE(finished->output.text().ends_with("\nwithheld")) << finished->output.text();
}

TEST(ReplaceProcess, TheNewProgramHasDefaultSignals) {
  ::setenv(kReplaceNow, "1", 1);
  Runtime runtime;
  auto finished = runtime.block_on(run_child(
      {"/proc/self/exe", "--gtest_filter=ReplaceProcessChildOnly.BecomesCat"}, Streams{}));
  ::unsetenv(kReplaceNow);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->status.code, 0) << finished->output.text();
  EXPECT_EQ(qcli::testing::status_field(finished->output.text(), "Name"), "cat");
  EXPECT_EQ(qcli::testing::classic_signals(finished->output.text(), "SigIgn"), 0u);
  EXPECT_EQ(qcli::testing::classic_signals(finished->output.text(), "SigBlk"), 0u);
}

TEST(ReplaceProcess, AFailureComesBackAndRestoresTheHostsSignals) {
  qcli::testing::HostSignals host;
  ::setenv("QUARN_API_KEY", "qk-canary-kept", 1);

  OsError failed = replace_process_with({"/nonexistent/ssh", "ubuntu@h"});
  EXPECT_EQ(failed.code, ENOENT);
  EXPECT_EQ(failed.text(), "No such file or directory");
  // The process goes on with its own environment, the key included.
  const char* key = ::getenv("QUARN_API_KEY");
  EXPECT_STREQ(key, "qk-canary-kept");
  ::unsetenv("QUARN_API_KEY");

  struct sigaction pipe {};
  ::sigaction(SIGPIPE, nullptr, &pipe);
  EXPECT_EQ(pipe.sa_handler, SIG_IGN);
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(::sigismember(&mask, SIGUSR1), 1);
}

}  // namespace
}  // namespace qcli::process
