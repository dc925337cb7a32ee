/*
 * Builds one request per project and runs them together, either waiting for all through join_all
 * or streaming their outcomes through ProjectClusterStream. The stream's State is shared by the
 * consumer and every spawned request's completion handler: each request writes its outcome into
 * its own slot, the handler fills any slot left empty and wakes next, and next hands the slots out
 * strictly in project order. Dropping the stream cancels what is still running.
 */
#include "cli/api/fan_out.h"

#include <exception>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/api/task_group.h"

namespace asio = boost::asio;

namespace qcli::api {

namespace models = client::models;

std::vector<Task<std::vector<InstanceEntry>>> per_project_instance_futures(
    const ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  std::vector<Task<std::vector<InstanceEntry>>> requests;
  requests.reserve(projects.size());
  for (const auto& project : projects) {
    // Each request gets its own clone of the settings; the awaitables are only created here, and
    // nothing is sent until they are awaited.
    requests.push_back(list_instances(client::api_settings_clone(settings), project.fid));
  }
  return requests;
}

Task<std::vector<std::vector<InstanceEntry>>> fetch_instances_all_projects(
    std::vector<Task<std::vector<InstanceEntry>>> requests) {
  return join_all(std::move(requests));
}

Task<std::vector<std::vector<InstanceEntry>>> fetch_k8s_instances_all_projects(
    const ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  return join_all(per_project_instance_futures(settings, projects));
}

Task<std::vector<std::vector<models::KubernetesClusterModel>>> fetch_clusters_all_projects(
    const ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  std::vector<Task<std::vector<models::KubernetesClusterModel>>> requests;
  requests.reserve(projects.size());
  for (const auto& project : projects)
    requests.push_back(list_clusters(client::api_settings_clone(settings), project.fid));
  return join_all(std::move(requests));
}

struct ProjectClusterStream::State {
  State(const asio::any_io_executor& executor, std::size_t count)
      : group(executor), filled(executor, 1), items(count), faults(count) {}

  // Called once per project however its request ended, so that no `next` waits for ever.
  void fill(std::size_t index, TaskGroup::Ending ending) {
    // An empty slot means the fetch never stored an outcome, because it was cancelled or faulted;
    // a fault is kept for next to rethrow, and the slot still gets an error so next can move past
    // it.
    if (!items[index]) {
      if (ending.fault) faults[index] = std::move(ending.fault);
      items[index].emplace(command_error("the request was cancelled"));
    }
    // If a wake-up is already buffered the send fails and is dropped, which is harmless since next
    // rechecks its slot after every wake-up.
    filled.try_send(boost::system::error_code{});
  }

  TaskGroup group;
  // Wakes `next` when a slot is filled; one buffered wake-up is enough, it looks again.
  asio::experimental::channel<void(boost::system::error_code)> filled;
  std::vector<std::optional<Item>> items;
  std::vector<std::exception_ptr> faults;  // a request that ended in an internal fault
};

ProjectClusterStream::~ProjectClusterStream() {
  // A moved-from stream has no state and cancels nothing.
  if (state_) state_->group.cancel_all();
}

asio::awaitable<std::optional<ProjectClusterStream::Item>> ProjectClusterStream::next() {
  if (position_ >= state_->items.size()) co_return std::nullopt;
  while (!state_->items[position_]) {
    // as_tuple turns a failed receive into an error code instead of an exception.
    auto [ec] = co_await state_->filled.async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec) co_return Item(command_error("the wait was cancelled"));
  }
  const std::size_t index = position_++;
  if (state_->faults[index]) std::rethrow_exception(state_->faults[index]);
  co_return std::move(*state_->items[index]);
}

asio::awaitable<ProjectClusterStream> ProjectClusterStream::start(
    std::vector<Task<std::vector<models::KubernetesClusterModel>>> requests) {
  // Each completion handler holds its own shared_ptr to the state, which the fetch coroutines
  // reach only by reference.
  auto state = std::make_shared<State>(co_await asio::this_coro::executor, requests.size());
  auto fetch = [](State& shared, std::size_t index,
                  Task<std::vector<models::KubernetesClusterModel>> request) -> Task<void> {
    shared.items[index].emplace(co_await std::move(request));
    co_return CommandResult<void>{};
  };
  for (std::size_t i = 0; i < requests.size(); ++i) {
    state->group.spawn(fetch(*state, i, std::move(requests[i])),
                       [state, i](TaskGroup::Ending ending) { state->fill(i, std::move(ending)); });
  }
  co_return ProjectClusterStream(std::move(state));
}

asio::awaitable<ProjectClusterStream> collect_project_futures(
    ApiSettings settings, std::vector<models::ProjectModel> projects) {
  std::vector<Task<std::vector<models::KubernetesClusterModel>>> requests;
  requests.reserve(projects.size());
  // Every request gets the shared settings, not a copy of its own.
  for (const auto& project : projects) requests.push_back(list_clusters(settings, project.fid));
  return ProjectClusterStream::start(std::move(requests));
}

}  // namespace qcli::api
