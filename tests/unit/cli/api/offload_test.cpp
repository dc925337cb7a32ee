// Work handed to the worker pool: it runs there, the coroutine comes back to the loop with its
// result; without a pool it runs in place.

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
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

// The work waits for a handler that only a free loop can run: were the loop held while the pool
// works, the wait would end only at its safety limit, and the work would say so.
TEST(Offload, TheLoopRunsOtherHandlersWhileThePoolWorks) {
  asio::io_context loop;
  asio::thread_pool pool(1);
  set_workers(loop, pool.get_executor());
  std::promise<void> loop_ran;
  std::future<void> gate = loop_ran.get_future();
  std::optional<bool> released;
  asio::co_spawn(
      loop,
      [&]() -> asio::awaitable<void> {
        released = co_await offload(
            [&] { return gate.wait_for(std::chrono::seconds(30)) == std::future_status::ready; });
      },
      asio::detached);
  asio::post(loop, [&] { loop_ran.set_value(); });
  loop.run();
  EXPECT_EQ(released, true);
  pool.join();
}

TEST(Offload, RunsInPlaceWithoutAPool) {
  asio::io_context loop;
  const Seen seen = run_on(loop);
  EXPECT_EQ(seen.result, 42);
  EXPECT_EQ(seen.work, std::this_thread::get_id());
  EXPECT_EQ(seen.resumed, std::this_thread::get_id());
}

}  // namespace
}  // namespace qcli::api
