#pragma once
// The two runs of kubectl: merging the fetched entries into the kubeconfig, and asking the new
// context whether it answers.

#include <filesystem>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// `kubectl config view --flatten` over KUBECONFIG="{temporary file}:{kubeconfig path}" (the
// temporary file alone when the kubeconfig cannot be seen), so that the fetched entries win over
// local ones of the same names and every other local entry stays. The temporary file, owner-only
// and alone in an owner-only directory of its own, is removed afterwards with its directory. The
// result's current context is the context name. kubectl's output is read on the worker pool.
boost::asio::awaitable<CommandResult<kubeconfig::KubeConfig>> merge_kubeconfig(
    std::filesystem::path path, const kubeconfig::KubeConfig& rewritten, std::string context_name);

// `kubectl version --context {name} --request-timeout=5s`.
boost::asio::awaitable<CommandResult<void>> validate_kubeconfig_with_kubectl(
    std::string context_name);

}  // namespace qcli::commands
