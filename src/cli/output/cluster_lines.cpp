/*
 * Builds the one-line texts of clusters as plain strings. Each name, region, FID and kube host
 * goes through escape_controls before it is formatted in, while status words come from
 * cluster_status_text and are not escaped. Every public function hands each_line a lambda that
 * formats one cluster.
 */
#include "cli/output/cluster_lines.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

namespace qcli::output {
namespace {

using client::models::cluster_status_text;
using client::models::KubernetesClusterModel;
using term::escape_controls;

// Applies `line` to each cluster in order and collects the results, reserving once for one line
// per cluster; an empty span gives an empty vector.
template <class Line>
std::vector<std::string> each_line(ClusterList clusters, Line line) {
  std::vector<std::string> lines;
  lines.reserve(clusters.size());
  for (const auto& cluster : clusters) lines.push_back(line(cluster));
  return lines;
}

}  // namespace

std::vector<std::string> cluster_choice_items(ClusterList clusters) {
  return each_line(clusters, [](const KubernetesClusterModel& c) {
    return fmt::format("{} ({}, {})", escape_controls(c.name), escape_controls(c.region),
                       escape_controls(c.fid));
  });
}

std::vector<std::string> cluster_status_items(ClusterList clusters) {
  return each_line(clusters, [](const KubernetesClusterModel& c) {
    // A cluster without a kube host shows "-"; only the fields taken from the model are escaped,
    // not the status word.
    return fmt::format("{} | {} | {} | {}", escape_controls(c.name), escape_controls(c.region),
                       cluster_status_text(c.status), escape_controls(c.kube_host.value_or("-")));
  });
}

std::vector<std::string> cluster_picker_lines(ClusterList clusters, const NameMap& project_names) {
  return each_line(clusters, [&](const KubernetesClusterModel& c) {
    // A project FID absent from `project_names` shows "?" instead of a name.
    const auto project = project_names.find(c.project);
    return fmt::format("{} | {} | {} | {} | {}", escape_controls(c.name),
                       escape_controls(project == project_names.end() ? "?" : project->second),
                       escape_controls(c.region), cluster_status_text(c.status),
                       escape_controls(c.kube_host.value_or("-")));
  });
}

std::vector<std::string> cluster_info_lines(ClusterList clusters) {
  return each_line(clusters, [](const KubernetesClusterModel& c) {
    // The count is the length of the cluster's own FID list, duplicates included, not the number
    // of active instances.
    return fmt::format("{} | {} | {} | {} instances", escape_controls(c.name),
                       escape_controls(c.region), cluster_status_text(c.status),
                       c.instances.size());
  });
}

}  // namespace qcli::output
