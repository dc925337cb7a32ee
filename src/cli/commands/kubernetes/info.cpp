// `k8s info`: one cluster of a project in detail, with its keys by name and its instances.

#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/commands/kubernetes/project_clusters.h"
#include "cli/lookup/chooser.h"
#include "cli/lookup/project_lookup.h"
#include "cli/output/cluster_output.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// The project's SSH keys and instances, awaited together.
api::Task<std::tuple<std::vector<models::NewSshKeyModel>, std::vector<fetched::InstanceEntry>>>
k8s_info_fetch_join(client::ApiSettings settings, std::string project) {
  return api::join_each(api::list_ssh_keys(settings, project),
                        api::list_instances(settings, project));
}

}  // namespace

api::Task<void> k8s_info_command(args::K8sInfoArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  const lookup::Chooser choose = lookup::terminal_chooser();

  auto project = co_await lookup::resolve_project(*settings, std::nullopt, choose);
  QCLI_CO_TRY(project);
  // Every cluster of the project is offered, terminated ones too.
  ClusterChoice choice{"Select cluster to view", &output::cluster_info_lines};
  auto cluster = co_await find_project_cluster(*settings, project->fid, args.cluster, choose,
                                               std::move(choice));
  QCLI_CO_TRY(cluster);

  auto fetched = co_await k8s_info_fetch_join(*settings, project->fid);
  QCLI_CO_TRY(fetched);
  const auto& [keys, instances] = *fetched;
  const auto detail = output::cluster_detail(std::move(*cluster), keys, instances);

  if (args.json) {
    co_return term::write_json_stdout(output::cluster_detail_json(detail));
  }
  co_return term::write_stdout(
      output::cluster_detail_text(detail, std::chrono::system_clock::now()));
}

}  // namespace qcli::commands
