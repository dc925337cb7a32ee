// The watch on a child's end, below the event loop: its end reported and reaped for that child
// alone, and signals reaching it while it is not reaped, whichever platform's watch is built.

#include "cli/process/child_exit.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/process/spawn_child.h"

namespace qcli::process {
namespace {

std::unique_ptr<ChildExit> start(std::vector<std::string> argv) {
  auto spawned = spawn_child(argv, {Input::Null, Output::Discard, Output::Discard});
  return spawned ? std::move(spawned->exit) : nullptr;
}

bool ended_within(const ChildExit& child, int timeout_ms) {
  pollfd ready{child.ended_fd(), POLLIN, 0};
  return ::poll(&ready, 1, timeout_ms) == 1;
}

// The status once the end is reported; generous, for the child's end takes a moment.
std::optional<ExitStatus> reaped(ChildExit& child) {
  if (!ended_within(child, 10000)) return std::nullopt;
  auto status = child.try_reap();
  return status ? *status : std::nullopt;
}

TEST(ChildExit, ReportsHowTheChildEnded) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<int> code;
    std::optional<int> signal;
  };
  const std::vector<Case> cases = {
      {{"true"}, 0, std::nullopt},
      {{"sh", "-c", "exit 7"}, 7, std::nullopt},
      {{"sh", "-c", "kill -HUP $$"}, std::nullopt, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    auto child = start(c.argv);
    ASSERT_NE(child, nullptr);
    const auto status = reaped(*child);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, c.code);
    EXPECT_EQ(status->signal, c.signal);
  }
}

// Another child's end is not this one's: a watch that waited for or reaped any child would report
// the sleeper ended, or take the quick child's status from under its own watch.
TEST(ChildExit, EachWatchSeesItsOwnChildOnly) {
  auto sleeper = start({"sleep", "30"});
  auto quick = start({"sh", "-c", "exit 5"});
  ASSERT_TRUE(sleeper && quick);

  const auto quick_status = reaped(*quick);
  ASSERT_TRUE(quick_status.has_value());
  EXPECT_EQ(quick_status->code, 5);

  EXPECT_FALSE(ended_within(*sleeper, 0));
  const auto running = sleeper->try_reap();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(*running, std::nullopt);

  EXPECT_EQ(sleeper->signal(SIGTERM), 0);
  const auto sleeper_status = reaped(*sleeper);
  ASSERT_TRUE(sleeper_status.has_value());
  EXPECT_EQ(sleeper_status->signal, SIGTERM);
}

// An ended child stays ours until it is reaped, and a signal then still reaches it (and nobody
// else); once reaped, a signal is refused rather than sent to whatever has the pid by then.
TEST(ChildExit, SignalsReachTheChildUntilItIsReapedOnly) {
  auto child = start({"true"});
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(ended_within(*child, 10000));
  EXPECT_EQ(child->signal(SIGTERM), 0);
  ASSERT_TRUE(child->try_reap().has_value());
  EXPECT_EQ(child->signal(SIGTERM), ESRCH);
}

}  // namespace
}  // namespace qcli::process
