#pragma once
// The --json objects of clusters (`k8s list`) and of a cluster's SSH keys (`k8s info`).

#include <nlohmann/json.hpp>

#include <span>
#include <string>

#include "cli/output/name_lookup.h"
#include "client/models/kubernetes_cluster_model.h"

namespace qcli::output {

// `project_names` maps project FIDs to names, `active` holds the FIDs of active instances.
nlohmann::json cluster_json_object(const client::models::KubernetesClusterModel& cluster,
                                   const NameMap& project_names, const FidSet& active);

// An array of one object per cluster, in order.
nlohmann::json cluster_json(std::span<const client::models::KubernetesClusterModel> clusters,
                            const NameMap& project_names, const FidSet& active);

// An array of {"fid", "name"} objects, one per FID in order; "unknown" for a FID `names` lacks.
nlohmann::json ssh_key_ref_json(std::span<const std::string> fids, const NameMap& names);

}  // namespace qcli::output
