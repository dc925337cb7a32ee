// `k8s info`: one cluster of a project in detail, with its keys by name and its instances.

#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/lookup/chooser.h"
#include "cli/lookup/cluster_lookup.h"
#include "cli/lookup/project_lookup.h"
#include "cli/output/cluster_detail.h"
#include "cli/output/cluster_lines.h"
#include "cli/output/json_document.h"
#include "cli/output/list_orders.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Every cluster of the project is offered, terminated ones too, even when there is only one.
api::Task<models::KubernetesClusterModel> choose_cluster(client::ApiSettings settings,
                                                         std::string project,
                                                         const lookup::Chooser& choose) {
  if (auto written = term::write_stdout("Fetching clusters...\n"); !written) {
    co_return std::unexpected(std::move(written.error()));
  }
  auto clusters = co_await api::list_clusters(std::move(settings), std::move(project));
  if (!clusters) co_return std::unexpected(std::move(clusters.error()));
  if (clusters->empty()) co_return command_error("No clusters found");
  output::cluster_order(*clusters);
  auto chosen = co_await lookup::choose_one(choose, "Select cluster to view",
                                            output::cluster_info_lines(*clusters));
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));
  co_return std::move((*clusters)[*chosen]);
}

api::Task<models::KubernetesClusterModel> find_cluster(const client::ApiSettings& settings,
                                                       const std::string& project,
                                                       const std::optional<std::string>& query,
                                                       const lookup::Chooser& choose) {
  if (query) return lookup::resolve_cluster(settings, project, *query, choose);
  return choose_cluster(settings, project, choose);
}

// The project's SSH keys and instances, awaited together.
api::Task<std::tuple<std::vector<models::NewSshKeyModel>, std::vector<model::InstanceEntry>>>
k8s_info_fetch_join(client::ApiSettings settings, std::string project) {
  return api::join_each(api::list_ssh_keys(settings, project),
                        api::list_instances(settings, project));
}

}  // namespace

Outcome k8s_info_command(args::K8sInfoArgs args) {
  auto settings = api::build_api_config();
  if (!settings) co_return std::unexpected(std::move(settings.error()));
  const lookup::Chooser choose = lookup::terminal_chooser();

  auto project = co_await lookup::resolve_project(*settings, std::nullopt, choose);
  if (!project) co_return std::unexpected(std::move(project.error()));
  auto cluster = co_await find_cluster(*settings, project->fid, args.cluster, choose);
  if (!cluster) co_return std::unexpected(std::move(cluster.error()));

  auto fetched = co_await k8s_info_fetch_join(*settings, project->fid);
  if (!fetched) co_return std::unexpected(std::move(fetched.error()));
  const auto& [keys, instances] = *fetched;
  const auto detail = output::cluster_detail(std::move(*cluster), keys, instances);

  if (args.json) {
    co_return term::write_stdout(output::pretty_json(output::cluster_detail_json(detail)));
  }
  co_return term::write_stdout(
      output::cluster_detail_text(detail, std::chrono::system_clock::now()));
}

}  // namespace qcli::commands
