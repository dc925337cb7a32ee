/*
 * Builds the `k8s list` table rows as plain strings. Names, projects and regions are escaped with
 * escape_controls, the status word is coloured, the active column counts the FIDs the cluster
 * lists that are in `active`, and the age is measured against `now`.
 */
#include "cli/output/cluster_rows.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

#include "cli/output/status_colours.h"
#include "cli/util/age.h"

namespace qcli::output {

// One row per cluster, in order; a project FID missing from `project_names` shows "unknown".
std::vector<ClusterTableRow> cluster_table_rows(
    std::span<const client::models::KubernetesClusterModel> clusters, const NameMap& project_names,
    const FidSet& active, std::chrono::system_clock::time_point now) {
  std::vector<ClusterTableRow> rows;
  rows.reserve(clusters.size());
  for (const auto& cluster : clusters) {
    const auto project = project_names.find(cluster.project);
    using term::escape_controls;
    rows.push_back(
        {.name = escape_controls(cluster.name),
         .project = escape_controls(project == project_names.end() ? "unknown" : project->second),
         .region = escape_controls(cluster.region),
         .status = colour_cluster_status(cluster.status),
         .active = fmt::format("{}", active_instance_count(cluster, active)),
         .age = util::format_age_at(cluster.created_at, now)});
  }
  return rows;
}

}  // namespace qcli::output
