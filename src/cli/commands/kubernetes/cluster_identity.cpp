/*
 * Picks the local SSH identity file for a cluster and turns its kube host into an ssh host.
 * cluster_identity returns a given identity unchanged; otherwise it lists the project's keys and
 * maps the cluster's key FIDs to names with key_names_for_fids. It then searches ~/.ssh with
 * find_cluster_identity, key names before the default identities.
 */
#include "cli/commands/kubernetes/cluster_identity.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "base/try.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "cli/commands/ssh_exec.h"
#include "cli/term/error_text.h"
#include "cli/term/terminal_text.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;

// Search order for the fallback: the first of these that exists under ~/.ssh wins.
constexpr std::array<std::string_view, 4> kDefaultIdentities = {"id_ed25519", "id_rsa", "id_ecdsa",
                                                                "id_dsa"};

// A name that joined to a directory names an entry of that directory and nothing else.
bool is_plain_component(std::string_view name) {
  // The separator set is built with an explicit length of 2 so that the NUL byte is part of it.
  // Thus "work" passes, while "", ".", "..", "../x" and "a/b" are refused.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<fs::path> existing(fs::path path) {
  if (base::path_exists(path)) return path;
  return std::nullopt;
}

std::optional<fs::path> identity_named(const fs::path& directory, std::string_view name) {
  if (!is_plain_component(name)) return std::nullopt;
  // The bare name is tried before the ".pem" form, so "work" checks ~/.ssh/work and then
  // ~/.ssh/work.pem.
  if (auto found = existing(directory / name)) return found;
  return existing(directory / (std::string(name) + ".pem"));
}

}  // namespace

// For each record, a linear search of `fids`: FIDs without a record are dropped, and duplicate
// records give duplicate names.
std::vector<std::string_view> key_names_for_fids(
    std::span<const client::models::NewSshKeyModel> keys, std::span<const std::string> fids) {
  std::vector<std::string_view> names;
  for (const auto& key : keys) {
    if (std::ranges::find(fids, key.fid) != fids.end()) names.push_back(key.name);
  }
  return names;
}

CommandResult<std::optional<std::string>> find_cluster_identity(
    std::span<const std::string_view> key_names) {
  const char* home = std::getenv("HOME");
  // A HOME that is not valid UTF-8 is refused with the same error as an unset one.
  if (home == nullptr || !base::is_valid_utf8(home)) {
    return command_error("HOME environment variable not set");
  }
  const fs::path directory = fs::path(home) / ".ssh";
  for (const auto name : key_names) {
    if (auto found = identity_named(directory, name)) return found->string();
  }
  for (const auto name : kDefaultIdentities) {
    if (auto found = existing(directory / name)) return found->string();
  }
  // Finding no file is a success with an empty optional, not an error.
  return std::optional<std::string>();
}

CommandError cluster_without_kube_host_error(std::string_view cluster_name) {
  return CommandError(term::error_message(
      "Cluster '{}' does not have a kube_host yet. It may still be provisioning.", cluster_name));
}

CommandResult<process::SshHost> cluster_host(
    const client::models::KubernetesClusterModel& cluster) {
  if (!cluster.kube_host || cluster.kube_host->empty())
    return std::unexpected(cluster_without_kube_host_error(cluster.name));
  return checked_host(*cluster.kube_host,
                      term::format("Cluster '{}' has a kube_host", cluster.name));
}

api::Task<std::optional<std::string>> cluster_identity(
    client::ApiSettings settings, client::models::KubernetesClusterModel cluster,
    std::string project, std::optional<std::string> given) {
  if (given) co_return std::move(given);
  // A cluster with no keys skips the key listing and also the default identities, so none is
  // returned.
  if (cluster.ssh_keys.empty()) co_return std::nullopt;
  auto keys = co_await api::list_ssh_keys(std::move(settings), std::move(project));
  QCLI_CO_TRY(keys);
  // `names` points into `*keys`, which lives until the coroutine returns, so the search below
  // reads valid views.
  const auto names = key_names_for_fids(*keys, cluster.ssh_keys);
  co_return find_cluster_identity(names);
}

}  // namespace qcli::commands
