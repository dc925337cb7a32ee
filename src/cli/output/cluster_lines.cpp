#include "cli/output/cluster_lines.h"

#include <fmt/format.h>

namespace qcli::output {
namespace {

using client::models::cluster_status_text;
using client::models::KubernetesClusterModel;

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
    return fmt::format("{} ({}, {})", c.name, c.region, c.fid);
  });
}

std::vector<std::string> cluster_status_items(ClusterList clusters) {
  return each_line(clusters, [](const KubernetesClusterModel& c) {
    return fmt::format("{} | {} | {} | {}", c.name, c.region, cluster_status_text(c.status),
                       c.kube_host.value_or("-"));
  });
}

std::vector<std::string> cluster_picker_lines(ClusterList clusters, const NameMap& project_names) {
  return each_line(clusters, [&](const KubernetesClusterModel& c) {
    const auto project = project_names.find(c.project);
    return fmt::format("{} | {} | {} | {} | {}", c.name,
                       project == project_names.end() ? "?" : project->second, c.region,
                       cluster_status_text(c.status), c.kube_host.value_or("-"));
  });
}

std::vector<std::string> cluster_info_lines(ClusterList clusters) {
  return each_line(clusters, [](const KubernetesClusterModel& c) {
    return fmt::format("{} | {} | {} | {} instances", c.name, c.region,
                       cluster_status_text(c.status), c.instances.size());
  });
}

}  // namespace qcli::output
