#pragma once
// The one primitive for "await these together": every task starts at once, results come back in
// input order, the first failure ends the wait and the tasks still running are cancelled (their
// transfers aborted, not left to run to the end). A join returns only once every task it started
// has ended, the cancelled ones included.

#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "base/try.h"
#include "cli/util/command_error.h"

namespace qcli::api {

template <class T>
using Task = boost::asio::awaitable<CommandResult<T>>;

// Runs the tasks concurrently; succeeds when all have, else fails with the first failure seen. An
// exception other than cancellation escaping a task is an internal fault: it is rethrown here.
Task<void> join_erased(std::vector<Task<void>> tasks);

namespace detail {

template <class T>
Task<void> store_into(Task<T> task, std::shared_ptr<std::optional<T>> slot) {
  CommandResult<T> result = co_await std::move(task);
  QCLI_CO_TRY(result);
  slot->emplace(std::move(*result));
  co_return CommandResult<void>{};
}

}  // namespace detail

template <class T>
Task<std::vector<T>> join_all(std::vector<Task<T>> tasks) {
  std::vector<std::shared_ptr<std::optional<T>>> slots;
  std::vector<Task<void>> erased;
  slots.reserve(tasks.size());
  erased.reserve(tasks.size());
  for (auto& task : tasks) {
    slots.push_back(std::make_shared<std::optional<T>>());
    erased.push_back(detail::store_into(std::move(task), slots.back()));
  }
  CommandResult<void> joined = co_await join_erased(std::move(erased));
  QCLI_CO_TRY(joined);
  std::vector<T> results;
  results.reserve(slots.size());
  for (auto& slot : slots) results.push_back(std::move(**slot));
  co_return results;
}

namespace detail {

template <class... T, std::size_t... I>
Task<std::tuple<T...>> join_each(std::index_sequence<I...>, Task<T>... tasks) {
  std::tuple<std::shared_ptr<std::optional<T>>...> slots{std::make_shared<std::optional<T>>()...};
  std::vector<Task<void>> erased;
  erased.reserve(sizeof...(T));
  (erased.push_back(store_into(std::move(tasks), std::get<I>(slots))), ...);
  CommandResult<void> joined = co_await join_erased(std::move(erased));
  QCLI_CO_TRY(joined);
  co_return std::tuple<T...>(std::move(**std::get<I>(slots))...);
}

}  // namespace detail

// Different requests awaited together; their results in argument order.
template <class... T>
Task<std::tuple<T...>> join_each(Task<T>... tasks) {
  return detail::join_each(std::index_sequence_for<T...>{}, std::move(tasks)...);
}

}  // namespace qcli::api
