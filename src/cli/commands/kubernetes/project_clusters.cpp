/*
 * Resolves the cluster a command acts on within one project. A query goes to the cluster lookup.
 * Without one, the project's clusters are listed, stripped of terminated ones if asked, sorted and
 * offered through the chooser.
 */
#include "cli/commands/kubernetes/project_clusters.h"

#include <utility>

#include "base/try.h"
#include "cli/lookup/cluster_lookup.h"
#include "cli/output/list_orders.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// The parameters are taken by value, so the coroutine owns them across its suspensions.
api::Task<models::KubernetesClusterModel> choose_project_cluster(client::ApiSettings settings,
                                                                 std::string project,
                                                                 lookup::Chooser choose,
                                                                 ClusterChoice choice) {
  QCLI_CO_TRY(term::write_stdout("Fetching clusters...\n"));
  auto clusters = co_await api::list_clusters(std::move(settings), std::move(project));
  QCLI_CO_TRY(clusters);
  // Emptiness is checked before filtering, which keeps "No clusters found" and "No active clusters
  // found" distinct.
  if (clusters->empty()) co_return command_error("No clusters found");
  if (choice.active_only) {
    std::erase_if(*clusters, [](const models::KubernetesClusterModel& cluster) {
      return cluster.status == models::KubernetesClusterStatus::Terminated;
    });
    if (clusters->empty()) co_return command_error("No active clusters found");
  }
  output::cluster_order(*clusters);
  auto chosen =
      co_await lookup::choose_one(choose, std::move(choice.prompt), choice.lines(*clusters));
  QCLI_CO_TRY(chosen);
  // The chosen index addresses the sorted list, so sorting must come before the lines are built.
  co_return std::move((*clusters)[*chosen]);
}

}  // namespace

api::Task<models::KubernetesClusterModel> find_project_cluster(
    const client::ApiSettings& settings, const std::string& project,
    const std::optional<std::string>& query, const lookup::Chooser& choose, ClusterChoice choice) {
  // Both branches return the task unawaited. The query path ignores `choice`, including its
  // active-only filter.
  if (query) return lookup::resolve_cluster(settings, project, *query, choose);
  return choose_project_cluster(settings, project, choose, std::move(choice));
}

}  // namespace qcli::commands
