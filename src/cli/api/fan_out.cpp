#include "cli/api/fan_out.h"

#include <mutex>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "cli/api/task_group.h"
#include "cli/term/stdio.h"

namespace asio = boost::asio;

namespace qcli::api {

namespace models = client::models;

std::vector<Task<std::vector<InstanceEntry>>> per_project_instance_futures(
    const ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  std::vector<Task<std::vector<InstanceEntry>>> requests;
  requests.reserve(projects.size());
  for (const auto& project : projects) {
    std::string fid = project.fid;
    ApiSettings own = client::api_settings_clone(settings);
    term::write_stdout(fmt::format("Fetching instances for project: {}\n", fid));
    requests.push_back(list_instances(std::move(own), std::move(fid)));
  }
  return requests;
}

Task<std::vector<std::vector<InstanceEntry>>> fetch_instances_all_projects(
    std::vector<Task<std::vector<InstanceEntry>>> requests) {
  return join_all(std::move(requests));
}

Task<std::vector<std::vector<InstanceEntry>>> fetch_k8s_instances_all_projects(
    const ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  std::vector<Task<std::vector<InstanceEntry>>> requests;
  requests.reserve(projects.size());
  for (const auto& project : projects)
    requests.push_back(list_instances(client::api_settings_clone(settings), project.fid));
  return join_all(std::move(requests));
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
      : group(executor), wakeup(executor, count), items(count) {}

  TaskGroup group;
  asio::experimental::concurrent_channel<void(boost::system::error_code)> wakeup;
  std::mutex mutex;
  std::vector<std::optional<Item>> items;
};

ProjectClusterStream::~ProjectClusterStream() {
  if (state_) state_->group.cancel_all();
}

asio::awaitable<std::optional<ProjectClusterStream::Item>> ProjectClusterStream::next() {
  if (position_ >= state_->items.size()) co_return std::nullopt;
  for (;;) {
    {
      std::lock_guard lock(state_->mutex);
      if (auto& item = state_->items[position_]) {
        Item taken = std::move(*item);
        ++position_;
        co_return std::move(taken);
      }
    }
    auto [ec] = co_await state_->wakeup.async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec) co_return Item(command_error("the wait was cancelled"));
  }
}

asio::awaitable<ProjectClusterStream> collect_project_futures(
    ApiSettings settings, std::vector<models::ProjectModel> projects) {
  auto state = std::make_shared<ProjectClusterStream::State>(co_await asio::this_coro::executor,
                                                             projects.size());
  // Every request gets the shared settings, not a copy of its own.
  auto fetch = [](std::shared_ptr<ProjectClusterStream::State> state, std::size_t index,
                  ApiSettings settings, std::string fid) -> Task<void> {
    auto outcome = co_await list_clusters(std::move(settings), std::move(fid));
    {
      std::lock_guard lock(state->mutex);
      state->items[index].emplace(std::move(outcome));
    }
    state->wakeup.try_send(boost::system::error_code{});
    co_return CommandResult<void>{};
  };
  for (std::size_t i = 0; i < projects.size(); ++i)
    state->group.spawn(fetch(state, i, settings, projects[i].fid), [](CommandResult<void>) {});
  co_return ProjectClusterStream(std::move(state));
}

}  // namespace qcli::api
