#pragma once
// The cluster's own kubeconfig: fetched from its control node, then renamed to one context.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/process/ssh_host.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// "quarn:{cluster name}": the name of every entry fetched from the cluster.
std::string kubeconfig_context_name(std::string_view cluster_name);

// `cat ~/.kube/config` on the kube host over ssh, with the identity when there is one.
boost::asio::awaitable<CommandResult<kubeconfig::KubeConfig>> fetch_remote_kubeconfig(
    process::SshHost kube_host, std::optional<std::string> identity);

// The server "{scheme}://{host}{:port and rest}" pointed at the kube host; a server without "://"
// is kept. A bracketed IPv6 host keeps the port behind its closing bracket.
std::string rewrite_server(std::string_view server, std::string_view kube_host);

// Every cluster, context and user renamed to the context name, contexts pointing at it, the
// servers at the kube host and the current context set to it; everything else kept.
kubeconfig::KubeConfig rewrite_remote_kubeconfig(kubeconfig::KubeConfig config,
                                                 std::string_view cluster_name,
                                                 std::string_view kube_host);

}  // namespace qcli::commands
