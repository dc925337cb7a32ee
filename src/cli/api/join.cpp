#include "cli/api/join.h"

#include <exception>

#include <boost/asio/this_coro.hpp>

#include "cli/api/task_group.h"

namespace asio = boost::asio;

namespace qcli::api {
namespace {

// What the tasks of one join have come to; touched on the loop thread only.
struct JoinState {
  explicit JoinState(const asio::any_io_executor& executor) : group(executor) {}

  // The first failure or fault decides the join and stops the others. Endings of the tasks it
  // cancelled tell nothing new.
  void record(TaskGroup::Ending ending) {
    if (decided() || ending.cancelled) return;
    if (ending.fault)
      fault = std::move(ending.fault);
    else if (!ending.result)
      failure.emplace(std::move(ending.result.error()));
    else
      return;
    group.cancel_all();
  }

  bool decided() const { return fault || failure; }

  TaskGroup group;
  std::exception_ptr fault;
  std::optional<CommandError> failure;
};

}  // namespace

Task<void> join_erased(std::vector<Task<void>> tasks) {
  if (tasks.empty()) co_return CommandResult<void>{};
  auto state = std::make_shared<JoinState>(co_await asio::this_coro::executor);
  for (auto& task : tasks) {
    state->group.spawn(std::move(task),
                       [state](TaskGroup::Ending ending) { state->record(std::move(ending)); });
  }
  const bool interrupted = co_await state->group.wait_all();
  // An exception other than cancellation is an internal fault: it goes on up to `run`.
  if (state->fault) std::rethrow_exception(state->fault);
  if (interrupted) co_return command_error("the wait was cancelled");
  if (state->failure) co_return std::unexpected(std::move(*state->failure));
  co_return CommandResult<void>{};
}

}  // namespace qcli::api
