#pragma once
// The detail view of one cluster (`k8s info`): a labelled block with its instance table and join
// command, or one JSON document with the same facts.
//
//   Cluster: train
//   ==================================================
//   FID:              clust_1
//   Status:           Available          (coloured)
//   SSH Keys:         laptop, unknown
//   ...

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/output/name_lookup.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/ssh_key_model.h"

namespace qcli::output {

struct ClusterDetail {
  client::models::KubernetesClusterModel cluster;
  std::vector<fetched::InstanceEntry> instances;  // the cluster's, in the order they were listed
  NameMap key_names;                              // the project's SSH keys, FID to name
  std::size_t active = 0;                         // how many of `instances` are active
};

// The facts shown of `cluster`, with its SSH keys named from `keys` and its instances picked out
// of `instances` (a project's): FIDs the cluster lists but `instances` lacks are left out, though
// the total shown stays the length of the cluster's own list.
ClusterDetail cluster_detail(client::models::KubernetesClusterModel cluster,
                             std::span<const client::models::NewSshKeyModel> keys,
                             std::span<const fetched::InstanceEntry> instances);

// The labelled block, each value starting in column 19; the age measured against `now`.
std::string cluster_detail_text(const ClusterDetail& detail,
                                std::chrono::system_clock::time_point now);

// {"cluster": {...}, "instances": [...]}, every member present, null for an absent value.
nlohmann::json cluster_detail_json(const ClusterDetail& detail);

}  // namespace qcli::output
