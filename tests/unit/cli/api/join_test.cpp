// Joins and the ordered stream on an event loop driven by hand: tasks wait on channels the test
// completes, so every ordering is fixed and nothing depends on time.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/api/fan_out.h"
#include "cli/api/join.h"

namespace qcli::api {
namespace {

namespace asio = boost::asio;
using Gate = asio::experimental::channel<void(boost::system::error_code)>;
using Clusters = std::vector<client::models::KubernetesClusterModel>;

// One event loop the test runs step by step, and the order in which things ended.
struct Loop {
  std::vector<std::string>
      log;  // outlives the context: frames it destroys may still note their end
  asio::io_context context;

  // Runs every handler that is ready, as often as new ones become ready; never blocks.
  void settle() {
    while (context.poll() > 0) {
    }
    context.restart();
  }

  // Starts `task`; its outcome (or its exception) lands in the returned slots.
  template <class T>
  void start(Task<T> task, std::optional<CommandResult<T>>& result, std::exception_ptr& fault,
             asio::cancellation_slot slot = {}) {
    asio::co_spawn(
        context, std::move(task),
        asio::bind_cancellation_slot(slot, [&, this](std::exception_ptr e, CommandResult<T> r) {
          log.push_back("join returned");
          fault = e;
          if (!e) result.emplace(std::move(r));
        }));
  }
};

// How a task that is still waiting behaves when it is cancelled.
enum class OnCancel { ReturnsAnError, Throws };

// Waits for its gate; notes when it ends, however it ends.
Task<int> waiter(Loop& loop, Gate& gate, std::string name, int value, OnCancel on_cancel) {
  struct Note {
    Loop& loop;
    std::string name;
    ~Note() { loop.log.push_back(name + " ended"); }
  } note{loop, name};
  if (on_cancel == OnCancel::Throws) {
    co_await gate.async_receive(asio::use_awaitable);
    co_return value;
  }
  auto [ec] = co_await gate.async_receive(asio::as_tuple(asio::use_awaitable));
  if (ec) co_return command_error(name + " cancelled");
  co_return value;
}

enum class Failure { Error, OutOfRange };

Task<int> failing(Loop& loop, Gate& gate, Failure failure) {
  co_await gate.async_receive(asio::use_awaitable);
  loop.log.push_back("p2 failed");
  if (failure == Failure::OutOfRange) throw std::out_of_range("index 7");
  co_return command_error("p2 broke");
}

struct FailureCase {
  Failure failure;
  OnCancel on_cancel;
};

class JoinFailure : public ::testing::TestWithParam<FailureCase> {};

// The first failure cancels the others, and the join returns only once they have ended. A task
// that throws anything but the cancellation is an internal fault, passed on as that exception.
TEST_P(JoinFailure, CancelsTheOthersAndReturnsAfterThem) {
  const auto [failure, on_cancel] = GetParam();
  Loop loop;
  Gate first(loop.context, 1), second(loop.context, 1), third(loop.context, 1);
  std::optional<CommandResult<std::vector<int>>> result;
  std::exception_ptr fault;
  std::vector<Task<int>> tasks;
  tasks.push_back(waiter(loop, first, "p1", 1, on_cancel));
  tasks.push_back(failing(loop, second, failure));
  tasks.push_back(waiter(loop, third, "p3", 3, on_cancel));
  loop.start(join_all(std::move(tasks)), result, fault);
  loop.settle();
  ASSERT_TRUE(loop.log.empty());

  second.try_send(boost::system::error_code{});
  loop.settle();

  ASSERT_EQ(loop.log.size(), 4u);
  EXPECT_EQ(loop.log[0], "p2 failed");
  EXPECT_EQ(loop.log[3], "join returned");  // after p1 and p3, in whichever order they ended
  if (failure == Failure::OutOfRange) {
    ASSERT_TRUE(fault);
    EXPECT_THROW(std::rethrow_exception(fault), std::out_of_range);
  } else {
    ASSERT_FALSE(fault);
    ASSERT_TRUE(result && !*result);
    EXPECT_EQ(result->error().message(), "p2 broke");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinFailure,
    ::testing::Values(FailureCase{Failure::Error, OnCancel::ReturnsAnError},
                      FailureCase{Failure::Error, OnCancel::Throws},
                      FailureCase{Failure::OutOfRange, OnCancel::ReturnsAnError},
                      FailureCase{Failure::OutOfRange, OnCancel::Throws}),
    [](const ::testing::TestParamInfo<FailureCase>& test) {
      return std::string(test.param.failure == Failure::Error ? "Error" : "OutOfRange") +
             (test.param.on_cancel == OnCancel::Throws ? "OthersThrow" : "OthersReturn");
    });

TEST(Join, ResultsComeInInputOrderWhateverOrderTheTasksEndIn) {
  Loop loop;
  Gate first(loop.context, 1), second(loop.context, 1);
  std::optional<CommandResult<std::tuple<int, int>>> result;
  std::exception_ptr fault;
  loop.start(join_each(waiter(loop, first, "p1", 1, OnCancel::Throws),
                       waiter(loop, second, "p2", 2, OnCancel::Throws)),
             result, fault);
  second.try_send(boost::system::error_code{});
  loop.settle();
  EXPECT_FALSE(result);
  first.try_send(boost::system::error_code{});
  loop.settle();
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(**result, std::make_tuple(1, 2));
  EXPECT_EQ(loop.log, (std::vector<std::string>{"p2 ended", "p1 ended", "join returned"}));
}

// A join whose own waiter is cancelled stops its tasks and still waits for them.
TEST(Join, CancellingTheJoinCancelsItsTasksAndWaitsForThem) {
  Loop loop;
  Gate first(loop.context, 1);
  asio::cancellation_signal cancel;
  std::optional<CommandResult<std::vector<int>>> result;
  std::exception_ptr fault;
  std::vector<Task<int>> tasks;
  tasks.push_back(waiter(loop, first, "p1", 1, OnCancel::Throws));
  loop.start(join_all(std::move(tasks)), result, fault, cancel.slot());
  loop.settle();
  cancel.emit(asio::cancellation_type::terminal);
  loop.settle();
  EXPECT_EQ(loop.log, (std::vector<std::string>{"p1 ended", "join returned"}));
  ASSERT_TRUE(result && !*result);
  EXPECT_EQ(result->error().message(), "the wait was cancelled");
}

Task<Clusters> clusters_of(Gate& gate, std::string fid) {
  co_await gate.async_receive(asio::use_awaitable);
  if (fid == "bad") throw std::out_of_range("no such index");
  client::models::KubernetesClusterModel cluster;
  cluster.fid = std::move(fid);
  co_return Clusters{cluster};
}

// Every project's slot is filled however its request ended: a fault is rethrown at its turn and
// the projects after it still come.
TEST(OrderedStream, AFaultFillsItsSlotAndIsRethrownInItsTurn) {
  Loop loop;
  Gate first(loop.context, 1), second(loop.context, 1), third(loop.context, 1);
  std::vector<std::string> seen;
  auto consume = [&]() -> Task<void> {
    std::vector<Task<Clusters>> requests;
    requests.push_back(clusters_of(first, "c1"));
    requests.push_back(clusters_of(second, "bad"));
    requests.push_back(clusters_of(third, "c3"));
    auto stream = co_await ProjectClusterStream::start(std::move(requests));
    for (int i = 0; i < 3; ++i) {
      try {
        auto item = co_await stream.next();
        seen.push_back(item && *item ? (*item)->at(0).fid : "none");
      } catch (const std::out_of_range&) {
        seen.push_back("fault");
      }
    }
    co_return CommandResult<void>{};
  };
  std::optional<CommandResult<void>> result;
  std::exception_ptr fault;
  loop.start(consume(), result, fault);
  loop.settle();
  third.try_send(boost::system::error_code{});
  second.try_send(boost::system::error_code{});
  loop.settle();
  EXPECT_TRUE(seen.empty());
  first.try_send(boost::system::error_code{});
  loop.settle();
  ASSERT_TRUE(result) << "the consumer still waits";
  EXPECT_EQ(seen, (std::vector<std::string>{"c1", "fault", "c3"}));
}

}  // namespace
}  // namespace qcli::api
