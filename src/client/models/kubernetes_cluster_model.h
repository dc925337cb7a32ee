#pragma once
// A Kubernetes cluster (GET /v2/kubernetes/clusters and /v2/kubernetes/clusters/{fid}).

#include <optional>
#include <string>
#include <vector>

#include "client/models/statuses.h"

namespace qcli::client::models {

struct KubernetesClusterModel {
  std::string fid;
  std::string project;
  std::string name;
  std::string region;
  std::string created_at;
  std::optional<std::string> kube_host;  // none while the cluster may still be provisioning
  std::vector<std::string> ssh_keys;
  std::vector<std::string> instances;
  std::optional<std::string> join_command;
  KubernetesClusterStatus status = KubernetesClusterStatus::Pending;
  std::optional<std::string> deleted_at;
  std::string k8s_version;
  bool operator==(const KubernetesClusterModel&) const = default;
};

}  // namespace qcli::client::models
