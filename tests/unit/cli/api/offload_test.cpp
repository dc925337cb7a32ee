// Work handed to the worker pool: it runs there, the coroutine comes back to the loop with its
// result, and a spread over the pool runs every job; without a pool all of it runs in place.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "cli/api/offload.h"

namespace qcli::api {
namespace {

namespace asio = boost::asio;

struct Seen {
  std::thread::id work;
  std::thread::id resumed;
  int result = 0;
};

asio::awaitable<void> offload_and_note(Seen& seen) {
  seen.result = co_await offload([&] {
    seen.work = std::this_thread::get_id();
    return 42;
  });
  seen.resumed = std::this_thread::get_id();
}

Seen run_on(asio::io_context& loop) {
  Seen seen;
  asio::co_spawn(loop, offload_and_note(seen), asio::detached);
  loop.run();
  return seen;
}

TEST(Offload, RunsOnThePoolAndResumesOnTheLoop) {
  asio::io_context loop;
  asio::thread_pool pool(2);
  set_workers(loop, pool.get_executor());
  const Seen seen = run_on(loop);
  EXPECT_EQ(seen.result, 42);
  EXPECT_NE(seen.work, std::this_thread::get_id());
  EXPECT_EQ(seen.resumed, std::this_thread::get_id());
  pool.join();
}

TEST(Offload, RunsInPlaceWithoutAPool) {
  asio::io_context loop;
  const Seen seen = run_on(loop);
  EXPECT_EQ(seen.result, 42);
  EXPECT_EQ(seen.work, std::this_thread::get_id());
  EXPECT_EQ(seen.resumed, std::this_thread::get_id());
}

// Which threads ran the jobs of a spread taken from the loop's executor.
std::set<std::thread::id> spread_threads(asio::io_context& loop, std::atomic<int>& runs) {
  std::set<std::thread::id> threads;
  std::mutex mutex;
  const base::Spread spread = worker_spread(loop.get_executor());
  spread(64, [&](std::size_t) {
    runs.fetch_add(1);
    // Long enough that the pool threads have woken before the caller has taken every job.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  });
  return threads;
}

TEST(Offload, AWorkerSpreadUsesThePool) {
  asio::io_context loop;
  asio::thread_pool pool(3);
  set_workers(loop, pool.get_executor());
  std::atomic<int> runs{0};
  EXPECT_GT(spread_threads(loop, runs).size(), 1u);
  EXPECT_EQ(runs.load(), 64);
  pool.join();
}

TEST(Offload, AWorkerSpreadWithoutAPoolRunsInTurn) {
  asio::io_context loop;
  std::atomic<int> runs{0};
  EXPECT_EQ(spread_threads(loop, runs), std::set{std::this_thread::get_id()});
  EXPECT_EQ(runs.load(), 64);
}

}  // namespace
}  // namespace qcli::api
