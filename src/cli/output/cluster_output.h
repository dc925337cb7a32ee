#pragma once
// Everything shown of a Kubernetes cluster: the table of `k8s list`, the one-line texts of the
// cluster choices and pickers, the --json objects, the detail view of `k8s info`, and the status
// word in its colour.
//
//   Cluster: train
//   ==================================================
//   FID:              clust_1
//   Status:           Available          (coloured)
//   SSH Keys:         laptop, unknown
//   ...

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/fetched/records.h"
#include "cli/output/common_fields.h"
#include "cli/term/table.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/ssh_key_model.h"

namespace qcli::output {

using ClusterList = std::span<const client::models::KubernetesClusterModel>;

// The status word in its fixed colour: Available green, Terminated red, Pending yellow.
term::TerminalText colour_cluster_status(client::models::KubernetesClusterStatus status);

// The table of `k8s list`.
struct ClusterTableRow {
  term::TerminalText name, project, region, status, active, age;

  static constexpr std::array<term::Literal, 6> kHeaders = {"Name",   "Project", "Region",
                                                            "Status", "Active",  "Age"};
  term::RowCells<6> cells() const { return {name, project, region, status, active, age}; }
};

// `project_names` maps project FIDs to names, `active` holds the FIDs of active instances;
// ages are taken against `now`.
std::vector<ClusterTableRow> cluster_table_rows(
    ClusterList clusters, const NameMap& project_names, const FidSet& active,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// One-line texts for choices and pickers; status words are uncoloured.
// "{name} ({region}, {fid})": the choice among clusters of one name.
std::vector<term::TerminalText> cluster_choice_items(ClusterList clusters);
// "{name} | {region} | {status} | {kube host or -}": the picker of `k8s update-kubeconfig`.
std::vector<term::TerminalText> cluster_status_items(ClusterList clusters);
// "{name} | {project name or ?} | {region} | {status} | {kube host or -}": the picker of
// `k8s ssh`; `project_names` maps project FIDs to names.
std::vector<term::TerminalText> cluster_picker_lines(ClusterList clusters,
                                                     const NameMap& project_names);
// "{name} | {region} | {status} | {count} instances": the picker of `k8s info`.
std::vector<term::TerminalText> cluster_info_lines(ClusterList clusters);

// The --json object of a cluster (`k8s list`); `project_names` maps project FIDs to names,
// `active` holds the FIDs of active instances.
nlohmann::json cluster_json_object(const client::models::KubernetesClusterModel& cluster,
                                   const NameMap& project_names, const FidSet& active);

// An array of one object per cluster, in order.
nlohmann::json cluster_json(ClusterList clusters, const NameMap& project_names,
                            const FidSet& active);

// An array of {"fid", "name"} objects, one per FID in order; "unknown" for a FID `names` lacks.
nlohmann::json ssh_key_ref_json(std::span<const std::string> fids, const NameMap& names);

// The facts the detail view shows of one cluster.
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
term::TerminalText cluster_detail_text(const ClusterDetail& detail,
                                       std::chrono::system_clock::time_point now);

// {"cluster": {...}, "instances": [...]}, every member present, null for an absent value.
nlohmann::json cluster_detail_json(const ClusterDetail& detail);

}  // namespace qcli::output
