#include "cli/api/join.h"

#include <mutex>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/api/task_group.h"

namespace asio = boost::asio;

namespace qcli::api {
namespace {

using Wakeup = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

struct JoinState {
  JoinState(const asio::any_io_executor& executor, std::size_t count)
      : group(executor), wakeup(executor, 1), remaining(count) {}

  // Wakes the waiter at the first failure or at the last success.
  void finished(CommandResult<void> outcome) {
    bool wake = false;
    {
      std::lock_guard lock(mutex);
      --remaining;
      if (!outcome && !failure) {
        failure.emplace(std::move(outcome.error()));
        wake = true;
      } else if (remaining == 0 && !failure) {
        wake = true;
      }
    }
    if (wake) wakeup.try_send(boost::system::error_code{});
  }

  TaskGroup group;
  Wakeup wakeup;
  std::mutex mutex;
  std::size_t remaining;
  std::optional<CommandError> failure;
};

}  // namespace

Task<void> join_erased(std::vector<Task<void>> tasks) {
  if (tasks.empty()) co_return CommandResult<void>{};
  auto state = std::make_shared<JoinState>(co_await asio::this_coro::executor, tasks.size());
  for (auto& task : tasks) {
    state->group.spawn(std::move(task),
                       [state](CommandResult<void> outcome) { state->finished(std::move(outcome)); });
  }
  auto [ec] = co_await state->wakeup.async_receive(asio::as_tuple(asio::use_awaitable));
  std::lock_guard lock(state->mutex);
  if (ec || state->failure) state->group.cancel_all();
  if (ec) co_return command_error("the wait was cancelled");
  if (state->failure) co_return std::unexpected(*state->failure);
  co_return CommandResult<void>{};
}

}  // namespace qcli::api
