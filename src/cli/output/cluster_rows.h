#pragma once
// The table of `k8s list`.

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/name_lookup.h"
#include "client/models/kubernetes_cluster_model.h"

namespace qcli::output {

struct ClusterTableRow {
  std::string name, project, region, status, active, age;

  static constexpr std::array<std::string_view, 6> kHeaders = {"Name",   "Project", "Region",
                                                               "Status", "Active",  "Age"};
  std::array<std::string_view, 6> cells() const {
    return {name, project, region, status, active, age};
  }
};

// `project_names` maps project FIDs to names, `active` holds the FIDs of active instances;
// ages are taken against `now`.
std::vector<ClusterTableRow> cluster_table_rows(
    std::span<const client::models::KubernetesClusterModel> clusters, const NameMap& project_names,
    const FidSet& active,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace qcli::output
