// `k8s list`: the Kubernetes clusters of every project, with their active instances.

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/fan_out.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/output/cluster_output.h"
#include "cli/output/common_fields.h"
#include "cli/output/list_orders.h"
#include "cli/term/stdio.h"
#include "cli/term/table.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Clusters in project order; `with_clusters` gets the projects that returned at least one.
std::vector<models::KubernetesClusterModel> concatenate(
    const std::vector<models::ProjectModel>& projects,
    std::vector<std::vector<models::KubernetesClusterModel>> per_project,
    std::vector<models::ProjectModel>& with_clusters) {
  // per_project[i] belongs to projects[i], so the two must be index-aligned; projects with no
  // clusters are left out of both the result and with_clusters.
  std::vector<models::KubernetesClusterModel> clusters;
  for (std::size_t i = 0; i < per_project.size(); ++i) {
    if (per_project[i].empty()) continue;
    with_clusters.push_back(projects[i]);
    for (auto& cluster : per_project[i]) clusters.push_back(std::move(cluster));
  }
  return clusters;
}

// Flattens every project's instance entries so that active FIDs are computed across all projects
// at once.
output::FidSet active_instances(
    const std::vector<std::vector<fetched::InstanceEntry>>& per_project) {
  std::vector<fetched::InstanceEntry> all;
  for (const auto& entries : per_project) all.insert(all.end(), entries.begin(), entries.end());
  return output::active_instance_fids(all);
}

CommandResult<void> write_listing(const args::K8sListArgs& args,
                                  const std::vector<models::KubernetesClusterModel>& clusters,
                                  const output::NameMap& names, const output::FidSet& active) {
  // JSON output has neither the empty-list messages nor the total line.
  if (args.json) {
    const nlohmann::json document = {{"clusters", output::cluster_json(clusters, names, active)}};
    return term::write_json_stdout(document);
  }
  // The hint about --all appears only when the filter was on; with --all, an empty list means
  // there are no clusters at all.
  if (clusters.empty()) {
    return term::write_stdout(
        args.all
            ? term::TerminalText("No clusters found.\n")
            : term::TerminalText("No active clusters found. Use --all to show all clusters.\n"));
  }
  term::TerminalText text = term::render_rows(output::cluster_table_rows(clusters, names, active));
  // The total counts the clusters left after filtering.
  text += term::format("\nTotal: {} cluster(s)\n", clusters.size());
  return term::write_stdout(text);
}

}  // namespace

api::Task<void> k8s_list_command(args::K8sListArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  QCLI_CO_TRY(term::write_stdout("Fetching clusters...\n"));

  auto projects = co_await api::list_projects(*settings);
  QCLI_CO_TRY(projects);
  // The name map is built once from every project and is used by both output forms.
  const output::NameMap names = output::names_by_fid(*projects);

  auto per_project = co_await api::fetch_clusters_all_projects(*settings, *projects);
  QCLI_CO_TRY(per_project);
  std::vector<models::ProjectModel> with_clusters;
  auto clusters = concatenate(*projects, std::move(*per_project), with_clusters);

  // Instances are requested only for projects that returned clusters, which saves requests for
  // empty projects.
  auto instances = co_await api::fetch_k8s_instances_all_projects(*settings, with_clusters);
  QCLI_CO_TRY(instances);
  const output::FidSet active = active_instances(*instances);

  // Filtering comes after the instance fetch, so the projects of terminated clusters are still
  // queried; --all keeps those clusters.
  if (!args.all) {
    std::erase_if(clusters, [](const models::KubernetesClusterModel& c) {
      return c.status == models::KubernetesClusterStatus::Terminated;
    });
  }
  // Sorting comes last, so JSON and table output share the cluster order.
  output::cluster_order(clusters);

  co_return write_listing(args, clusters, names, active);
}

}  // namespace qcli::commands
