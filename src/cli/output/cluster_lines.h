#pragma once
// One-line texts of clusters for choices and pickers. Status words are uncoloured.

#include <span>
#include <string>
#include <vector>

#include "cli/output/name_lookup.h"
#include "client/models/kubernetes_cluster_model.h"

namespace qcli::output {

using ClusterList = std::span<const client::models::KubernetesClusterModel>;

// "{name} ({region}, {fid})": the choice among clusters of one name.
std::vector<std::string> cluster_choice_items(ClusterList clusters);

// "{name} | {region} | {status} | {kube host or -}": the picker of `k8s update-kubeconfig`.
std::vector<std::string> cluster_status_items(ClusterList clusters);

// "{name} | {project name or ?} | {region} | {status} | {kube host or -}": the picker of
// `k8s ssh`; `project_names` maps project FIDs to names.
std::vector<std::string> cluster_picker_lines(ClusterList clusters, const NameMap& project_names);

// "{name} | {region} | {status} | {count} instances": the picker of `k8s info`.
std::vector<std::string> cluster_info_lines(ClusterList clusters);

}  // namespace qcli::output
