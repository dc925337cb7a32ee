#pragma once
// Which local identity file logs in to a cluster, and the cluster's kube host as ssh is pointed at
// it: shared by `k8s ssh` and `k8s update-kubeconfig`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/api/access.h"
#include "cli/process/ssh_host.h"
#include "cli/util/command_error.h"
#include "client/models/ssh_key_model.h"

namespace qcli::commands {

// The names of the records whose FID is among `fids`, in the order of the records; the names
// point into `keys`.
std::vector<std::string_view> key_names_for_fids(
    std::span<const client::models::NewSshKeyModel> keys, std::span<const std::string> fids);

// The first file under ~/.ssh named after a key (the name itself, then the name with ".pem"),
// else the first of the default identities (id_ed25519, id_rsa, id_ecdsa, id_dsa); absent when
// none exists. Only names that are one plain path component are tried, so a name can never reach
// outside ~/.ssh. Links are followed; no file is read. Fails when HOME is unset or not UTF-8.
CommandResult<std::optional<std::string>> find_cluster_identity(
    std::span<const std::string_view> key_names);

// The identity given on the command line as typed; else, when the cluster lists keys, the local
// file that matches one of them by name among the keys of `project`; else none.
api::Task<std::optional<std::string>> cluster_identity(
    client::ApiSettings settings, client::models::KubernetesClusterModel cluster,
    std::string project, std::optional<std::string> given);

// "Cluster '{name}' does not have a kube_host yet. It may still be provisioning."
CommandError cluster_without_kube_host_error(std::string_view cluster_name);

// The cluster's kube host as a host for ssh: the error above when it has none (or an empty one),
// a refusal naming the cluster when it cannot be a host.
CommandResult<process::SshHost> cluster_host(const client::models::KubernetesClusterModel& cluster);

}  // namespace qcli::commands
