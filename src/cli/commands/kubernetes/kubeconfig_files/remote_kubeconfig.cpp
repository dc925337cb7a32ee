#include "cli/commands/kubernetes/kubeconfig_files/remote_kubeconfig.h"

#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_limits.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/local_references.h"
#include "cli/process/child.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/terminal_text.h"

namespace qcli::commands {

namespace kc = kubeconfig;

std::string kubeconfig_context_name(std::string_view cluster_name) {
  return fmt::format("quarn:{}", cluster_name);
}

namespace {

// A document without a cluster or a context would leave the current context naming nothing, and
// every later kubectl command failing. An entry naming a file or program would have kubectl read
// the user's files (a relative name against the merge file's directory) or run the program, on the
// cluster's word; kubeadm and k3s write inline data only.
CommandResult<void> check_usable(const kc::KubeConfig& config) {
  if (config.clusters.empty()) return command_error("Remote kubeconfig has no cluster entry");
  if (config.contexts.empty()) return command_error("Remote kubeconfig has no context entry");
  if (const auto reference = kc::first_local_reference(config)) {
    return command_error(term::format("Remote kubeconfig {} '{}' has the key '{}', which names a "
                                      "local file or program; only inline data is accepted",
                                      reference->kind, reference->entry, reference->key)
                             .bytes());
  }
  return {};
}

}  // namespace

boost::asio::awaitable<CommandResult<kc::KubeConfig>> fetch_remote_kubeconfig(
    process::SshHost kube_host, std::optional<std::string> identity) {
  auto argv = process::kubeconfig_fetch_arguments(kube_host, identity);
  const process::Streams streams{.input = process::Input::Empty, .output_limit = kKubeconfigLimit};
  auto finished = co_await process::run_child(std::move(argv), streams);
  if (!finished)
    co_return std::unexpected(os_failure("Failed to execute SSH command", finished.error()));
  // Cut off past the limit, ssh ends on a broken pipe: the size is the reason to give.
  if (finished->output.size() > kKubeconfigLimit) {
    co_return command_error(
        fmt::format("Remote kubeconfig is larger than {}", kKubeconfigLimitText));
  }
  if (!finished->status.success()) {
    co_return std::unexpected(
        child_stderr_failure("Failed to fetch kubeconfig via SSH", finished->error.text()));
  }
  auto config = kc::parse_kubeconfig_yaml(finished->output.text());
  if (!config) {
    co_return std::unexpected(yaml_refusal(config.error(), "Remote kubeconfig",
                                           "Failed to parse remote kubeconfig as YAML"));
  }
  QCLI_CO_TRY(check_usable(*config));
  co_return std::move(*config);
}

std::string rewrite_server(std::string_view server, std::string_view kube_host) {
  const auto separator = server.find("://");
  if (separator == std::string_view::npos) return std::string(server);
  const std::string_view scheme = server.substr(0, separator);
  const std::string_view rest = server.substr(separator + 3);
  // The port of a bracketed IPv6 host follows its closing bracket.
  const auto host_end = rest.starts_with('[') ? rest.find(']') : 0;
  const auto port = rest.find(':', host_end);
  if (host_end == std::string_view::npos || port == std::string_view::npos) {
    return fmt::format("{}://{}", scheme, kube_host);
  }
  return fmt::format("{}://{}{}", scheme, kube_host, rest.substr(port));
}

kc::KubeConfig rewrite_remote_kubeconfig(kc::KubeConfig config, std::string_view cluster_name,
                                         std::string_view kube_host) {
  const std::string name = kubeconfig_context_name(cluster_name);
  for (auto& cluster : config.clusters) {
    cluster.name = name;
    cluster.cluster.server = rewrite_server(cluster.cluster.server, kube_host);
  }
  for (auto& context : config.contexts) {
    context.name = name;
    context.context.cluster = name;
    context.context.user = name;
  }
  for (auto& user : config.users) user.name = name;
  config.current_context = name;
  return config;
}

}  // namespace qcli::commands
