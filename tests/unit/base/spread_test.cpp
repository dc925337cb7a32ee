#include "base/spread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace qcli::base {
namespace {

using Post = std::function<void(std::function<void()>)>;

// Every job once, whoever runs it.
void expect_each_job_once(const Spread& spread, std::size_t count) {
  std::vector<std::atomic<int>> runs(count);
  spread(count, [&](std::size_t index) { runs[index].fetch_add(1); });
  for (std::size_t index = 0; index < count; ++index) {
    EXPECT_EQ(runs[index].load(), 1) << "job " << index;
  }
}

TEST(Spread, InTurnRunsEveryJobOnce) {
  expect_each_job_once(run_in_turn, 7);
  expect_each_job_once(run_in_turn, 0);
}

TEST(Spread, PoolThreadsAndTheCallerShareTheJobs) {
  std::vector<std::jthread> threads;
  const Post post = [&](std::function<void()> task) { threads.emplace_back(std::move(task)); };
  for (const std::size_t count : {1u, 2u, 5u, 64u, 1000u}) {
    expect_each_job_once(spread_over(post, 3), count);
  }
}

// A pool whose threads are all busy never starts the posted work: the caller does it all.
TEST(Spread, EndsWhenThePoolNeverRunsTheWork) {
  std::vector<std::function<void()>> never_run;
  const Post post = [&](std::function<void()> task) { never_run.push_back(std::move(task)); };
  expect_each_job_once(spread_over(post, 4), 9);
  EXPECT_EQ(never_run.size(), 4u);
  // Started after the spread ended, they find nothing left to do.
  for (auto& task : never_run) task();
}

TEST(Spread, JobsRunAtOnceOnThePool) {
  std::vector<std::jthread> threads;
  const Post post = [&](std::function<void()> task) { threads.emplace_back(std::move(task)); };
  // Each job waits (a while, at most) for the other to start: only jobs run at the same time both
  // see the other.
  std::atomic<int> arrived{0};
  std::atomic<int> saw_the_other{0};
  spread_over(post, 1)(2, [&](std::size_t) {
    arrived.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived.load() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (arrived.load() == 2) saw_the_other.fetch_add(1);
  });
  EXPECT_EQ(saw_the_other.load(), 2);
}

}  // namespace
}  // namespace qcli::base
