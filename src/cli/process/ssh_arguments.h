#pragma once
// The argument vectors of every use of the local OpenSSH client, program name first. The remote
// user is always "ubuntu"; no option is passed beyond those written here.

#include <optional>
#include <string>
#include <vector>

#include "cli/process/ssh_host.h"

namespace qcli::process {

using ArgumentVector = std::vector<std::string>;

// "ubuntu@" followed by the host. The prefix is what ssh is pointed at on every use.
std::string ssh_target(const SshHost& host);

// The readiness probe: a batch login that runs "true", with a 5 s connection time-out and host
// keys accepted when new but refused when changed.
ArgumentVector ssh_probe_arguments(const SshHost& destination);

// An interactive login to one node.
ArgumentVector ssh_login_arguments(const SshHost& destination);

// A remote command, each word its own argument, unchanged: the vector of a single node and of
// each node of an all-nodes run.
ArgumentVector ssh_command_arguments(const SshHost& destination,
                                     const std::vector<std::string>& words);

// A login to, or a command on, a cluster's kube host, with its identity file when there is one.
ArgumentVector cluster_ssh_arguments(const SshHost& kube_host,
                                     const std::optional<std::string>& identity_file,
                                     const std::vector<std::string>& words);

// Reads the cluster's kubeconfig over SSH.
ArgumentVector kubeconfig_fetch_arguments(const SshHost& kube_host,
                                          const std::optional<std::string>& identity_file);

}  // namespace qcli::process
