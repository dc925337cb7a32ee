#pragma once
// One request per project, all in flight at once, results in project order.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "cli/api/access.h"

namespace qcli::api {

// One not-yet-started instance request per project, in project order. The access layer prints
// nothing: the command prints its "Fetching instances for project: {fid}" lines, and no request is
// sent before it awaits them.
std::vector<Task<std::vector<InstanceEntry>>> per_project_instance_futures(
    const ApiSettings& settings, const std::vector<client::models::ProjectModel>& projects);

Task<std::vector<std::vector<InstanceEntry>>> fetch_instances_all_projects(
    std::vector<Task<std::vector<InstanceEntry>>> requests);

Task<std::vector<std::vector<InstanceEntry>>> fetch_k8s_instances_all_projects(
    const ApiSettings& settings, const std::vector<client::models::ProjectModel>& projects);

Task<std::vector<std::vector<client::models::KubernetesClusterModel>>> fetch_clusters_all_projects(
    const ApiSettings& settings, const std::vector<client::models::ProjectModel>& projects);

// The clusters of every project as an ordered stream: all requests run at once, and `next` yields
// their outcomes one by one in project order, failures included; the consumer decides what a
// failure means. Requests still running when the stream is dropped are cancelled.
class ProjectClusterStream {
 public:
  using Item = CommandResult<std::vector<client::models::KubernetesClusterModel>>;

  ProjectClusterStream(ProjectClusterStream&&) = default;
  ~ProjectClusterStream();

  // Starts the requests at once, one per project, in project order.
  static boost::asio::awaitable<ProjectClusterStream> start(
      std::vector<Task<std::vector<client::models::KubernetesClusterModel>>> requests);

  // The next project's outcome, or nothing after the last project. An internal fault of that
  // project's request is rethrown here.
  boost::asio::awaitable<std::optional<Item>> next();

 public:
  struct State;  // what the running requests and the consumer share

 private:
  explicit ProjectClusterStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
  std::size_t position_ = 0;
};

boost::asio::awaitable<ProjectClusterStream> collect_project_futures(
    ApiSettings settings, std::vector<client::models::ProjectModel> projects);

}  // namespace qcli::api
