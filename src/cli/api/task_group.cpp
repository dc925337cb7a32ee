/*
 * Implements TaskGroup around one Shared block that every task's completion handler also keeps
 * alive through its own shared_ptr. spawn records a cancellation signal and bumps the running
 * count, then co_spawns the task with a handler that classifies the ending, calls done, lowers the
 * count and wakes the ended channel. cancel_all marks the group as cancelling and emits terminal
 * cancellation on every recorded signal. wait_all keeps receiving from the channel until the count
 * reaches zero.
 */
#include "cli/api/task_group.h"

#include <system_error>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/api/loop_thread.h"

namespace asio = boost::asio;

namespace qcli::api {
namespace {

// A cancelled coroutine ends with the error of the operation it was awaiting (a cancelled channel
// wait has its own) or, at its next await, with operation_aborted.
bool is_cancellation(const std::exception_ptr& fault) {
  // Rethrowing is how the type held by an exception_ptr is inspected; any exception that is not a
  // system_error counts as a fault.
  try {
    std::rethrow_exception(fault);
  } catch (const boost::system::system_error& e) {
    return e.code() == asio::error::operation_aborted ||
           e.code() == asio::experimental::error::channel_cancelled;
  } catch (...) {
    return false;
  }
}

}  // namespace

TaskGroup::TaskGroup(asio::any_io_executor executor)
    : executor_(std::move(executor)), shared_(std::make_shared<Shared>(executor_)) {}

void TaskGroup::spawn(asio::awaitable<CommandResult<void>> task, Done done) {
  assert(on_loop_thread(executor_));
  auto signal = std::make_shared<asio::cancellation_signal>();
  shared_->signals.push_back(signal);
  ++shared_->running;
  auto finish = [shared = shared_, done = std::move(done)](std::exception_ptr fault,
                                                           CommandResult<void> result) {
    Ending ending{std::move(result)};
    // A cancellation error is reported as `cancelled` only after cancel_all; an operation_aborted
    // from any other cause stays a fault.
    if (fault && shared->cancelling && is_cancellation(fault))
      ending.cancelled = true;
    else
      ending.fault = std::move(fault);
    // done runs before the count drops and the channel is signalled, so wait_all cannot return
    // while a done is still pending.
    done(std::move(ending));
    --shared->running;
    // With capacity 1, try_send simply fails when a wake-up is already buffered; that loses
    // nothing, because wait_all re-reads `running` after each receive.
    shared->ended.try_send(boost::system::error_code{});
  };
  asio::co_spawn(executor_, std::move(task),
                 asio::bind_cancellation_slot(signal->slot(), std::move(finish)));
  // The signal is emitted after co_spawn has bound its slot, so a task spawned after cancel_all
  // still gets the terminal cancellation.
  if (shared_->cancelling) signal->emit(asio::cancellation_type::terminal);
}

void TaskGroup::cancel_all() {
  assert(on_loop_thread(executor_));
  shared_->cancelling = true;
  // Signals of tasks that have ended stay in the vector, so they are emitted again here.
  for (auto& signal : shared_->signals) signal->emit(asio::cancellation_type::terminal);
}

asio::awaitable<bool> TaskGroup::wait_all() {
  bool interrupted = false;
  while (shared_->running > 0) {
    // as_tuple turns a failed receive into an error code instead of an exception; a non-zero code
    // means this wait itself was cancelled.
    auto [ec] = co_await shared_->ended.async_receive(asio::as_tuple(asio::use_awaitable));
    if (!ec) continue;
    // Whoever awaited us stopped waiting: the tasks stop too, and we still see them end.
    interrupted = true;
    cancel_all();
    // Clears the cancelled state of this coroutine, so the next receive can wait for the tasks to
    // end instead of failing at once.
    co_await asio::this_coro::reset_cancellation_state();
  }
  co_return interrupted;
}

}  // namespace qcli::api
