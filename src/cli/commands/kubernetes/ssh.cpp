// `k8s ssh`: a login to, or one command on, a cluster's control node, by becoming ssh.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/fan_out.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/commands/kubernetes/cluster_identity.h"
#include "cli/commands/ssh_exec.h"
#include "cli/lookup/chooser.h"
#include "cli/lookup/cluster_lookup.h"
#include "cli/output/cluster_output.h"
#include "cli/output/common_fields.h"
#include "cli/output/list_orders.h"
#include "cli/process/replace_process.h"
#include "cli/process/shell_line.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using Clusters = std::vector<models::KubernetesClusterModel>;

// The clusters of every project, in project order; a project whose request fails is left out.
boost::asio::awaitable<Clusters> clusters_of_projects(client::ApiSettings settings,
                                                      std::vector<models::ProjectModel> projects) {
  // An empty outer item ends the stream; an item holding a failed result is skipped, so a failing
  // project adds no clusters and raises no error.
  auto stream = co_await api::collect_project_futures(std::move(settings), std::move(projects));
  Clusters clusters;
  for (;;) {
    auto item = co_await stream.next();
    if (!item) break;
    if (!*item) continue;
    for (auto& cluster : **item) clusters.push_back(std::move(cluster));
  }
  co_return clusters;
}

// Every cluster of that exact name in any project, whatever its status.
api::Task<models::KubernetesClusterModel> cluster_by_name(client::ApiSettings settings,
                                                          std::string name,
                                                          lookup::Chooser choose) {
  // Every project is searched, not only the user's, so a name may match several clusters;
  // pick_named_cluster is given the chooser to settle among them.
  auto projects = co_await api::list_projects(settings);
  QCLI_CO_TRY(projects);
  auto clusters = co_await clusters_of_projects(std::move(settings), std::move(*projects));
  // The match is exact, and terminated clusters stay in.
  std::erase_if(clusters, [&](const auto& cluster) { return cluster.name != name; });
  co_return co_await lookup::pick_named_cluster(std::move(clusters), std::move(name),
                                                std::move(choose));
}

// The clusters that are not terminated, offered in cluster order even when there is only one.
api::Task<models::KubernetesClusterModel> choose_active_cluster(client::ApiSettings settings,
                                                                lookup::Chooser choose) {
  QCLI_CO_TRY(term::write_stdout("Fetching clusters...\n"));
  auto projects = co_await api::list_projects(settings);
  QCLI_CO_TRY(projects);
  // This is checked before the fan-out, so having no projects gives "No projects found" rather
  // than "No active clusters found".
  if (projects->empty()) co_return command_error("No projects found");
  // The names are taken before the projects are moved into the fan-out, because the picker lines
  // need them.
  const output::NameMap names = output::names_by_fid(*projects);

  auto clusters = co_await clusters_of_projects(std::move(settings), std::move(*projects));
  std::erase_if(clusters, [](const models::KubernetesClusterModel& cluster) {
    return cluster.status == models::KubernetesClusterStatus::Terminated;
  });
  if (clusters.empty()) co_return command_error("No active clusters found");
  // Sorting happens before the lines are built, so the chosen index addresses the same order.
  output::cluster_order(clusters);
  auto chosen = co_await lookup::choose_one(choose, "Select cluster to SSH into",
                                            output::cluster_picker_lines(clusters, names));
  QCLI_CO_TRY(chosen);
  co_return std::move(clusters[*chosen]);
}

api::Task<models::KubernetesClusterModel> find_cluster(const client::ApiSettings& settings,
                                                       const std::optional<std::string>& query,
                                                       const lookup::Chooser& choose) {
  // Without a query the choice is among active clusters. A "clust_" prefix is taken as a FID and
  // fetched directly, whatever the status. Any other query is matched as a name across all
  // projects.
  if (!query) return choose_active_cluster(settings, choose);
  if (query->starts_with("clust_")) return api::get_cluster(settings, *query);
  return cluster_by_name(settings, *query, choose);
}

// The command line that would run, each word quoted where a shell would read it otherwise.
// The kube host is a checked host name or address; the identity and the words are the user's own.
term::TerminalText show_line(const process::SshHost& kube_host,
                             const std::optional<std::string>& identity,
                             const std::vector<std::string>& words) {
  // The line comes from the same cluster_ssh_arguments that the exec path uses, so what is shown
  // matches what would run.
  return term::as_typed(
      process::shell_line(process::cluster_ssh_arguments(kube_host, identity, words)) + "\n");
}

term::TerminalText announce_line(const models::KubernetesClusterModel& cluster,
                                 const std::vector<std::string>& words) {
  // No words means an interactive login, announced with the kube host; otherwise the command text
  // is shown.
  if (words.empty()) {
    return term::format("Connecting to cluster '{}' at {}...\n", cluster.name, *cluster.kube_host);
  }
  return term::format("Running command on cluster '{}': {}\n", cluster.name, command_text(words));
}

}  // namespace

api::Task<void> k8s_ssh_command(args::K8sSshArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  const lookup::Chooser choose = lookup::terminal_chooser();

  auto cluster = co_await find_cluster(*settings, args.cluster, choose);
  QCLI_CO_TRY(cluster);
  // The host is checked before the identity is resolved, so a cluster without a usable host fails
  // early.
  auto host = cluster_host(*cluster);
  QCLI_CO_TRY(host);
  // The project is copied out because cluster_identity takes it by value while the cluster is
  // passed as well.
  std::string project = cluster->project;
  auto identity =
      co_await cluster_identity(*settings, *cluster, std::move(project), std::move(args.identity));
  QCLI_CO_TRY(identity);

  // --show prints the line and returns without announcing or connecting.
  if (args.show) co_return term::write_stdout(show_line(*host, *identity, args.command));
  QCLI_CO_TRY(term::write_stdout(announce_line(*cluster, args.command)));
  const auto argv = process::cluster_ssh_arguments(*host, *identity, args.command);
  // Control gets here only when replacing the process did not happen, so the result is always an
  // error.
  co_return std::unexpected(ssh_exec_error(process::replace_process_with(argv)));
}

}  // namespace qcli::commands
