/*
 * Resolves a cluster query in one of two ways. A query starting with "clust_" is fetched directly
 * as a FID. Any other query lists the project's clusters, keeps those whose name equals it
 * exactly, and passes the survivors to pick_named_cluster. That function returns the single match,
 * reports none as not found, or prints a count and hands the several to the chooser.
 */
#include "cli/lookup/cluster_lookup.h"

#include <utility>
#include <vector>

#include "base/try.h"
#include "cli/output/cluster_output.h"
#include "cli/term/error_text.h"
#include "cli/term/stdio.h"

namespace qcli::lookup {

api::Task<client::models::KubernetesClusterModel> resolve_cluster(client::ApiSettings settings,
                                                                  std::string project,
                                                                  std::string query,
                                                                  Chooser choose) {
  // The project is ignored on this path, so a cluster whose name itself starts with "clust_" can
  // never be found by name.
  if (query.starts_with("clust_")) co_return co_await api::get_cluster(std::move(settings), query);

  auto clusters = co_await api::list_clusters(std::move(settings), std::move(project));
  QCLI_CO_TRY(clusters);
  // The comparison is exact and case-sensitive: the query "prod" keeps a cluster named "prod" but
  // drops "Prod".
  std::erase_if(*clusters, [&](const auto& cluster) { return cluster.name != query; });
  co_return co_await pick_named_cluster(std::move(*clusters), std::move(query), std::move(choose));
}

api::Task<client::models::KubernetesClusterModel> pick_named_cluster(
    std::vector<client::models::KubernetesClusterModel> named, std::string name, Chooser choose) {
  if (named.empty()) co_return command_error(term::error_message("Cluster '{}' not found", name));
  if (named.size() == 1) co_return std::move(named.front());

  QCLI_CO_TRY(
      term::write_stdout(term::format("Found {} clusters with name '{}':\n", named.size(), name)));
  // The menu items come from `named` in its own order, so the chosen index points straight back
  // into `named`.
  auto chosen = co_await choose_one(choose, "Select cluster", output::cluster_choice_items(named));
  QCLI_CO_TRY(chosen);
  co_return std::move(named[*chosen]);
}

}  // namespace qcli::lookup
