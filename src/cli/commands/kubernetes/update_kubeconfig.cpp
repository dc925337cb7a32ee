// `k8s update-kubeconfig`: the cluster's kubeconfig fetched over SSH and merged into the user's.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/errors.h"
#include "cli/api/join.h"
#include "cli/api/offload.h"
#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/commands/kubernetes/cluster_identity.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_location.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubectl_runs.h"
#include "cli/commands/kubernetes/kubeconfig_files/local_kubeconfig.h"
#include "cli/commands/kubernetes/kubeconfig_files/locked_update.h"
#include "cli/commands/kubernetes/kubeconfig_files/remote_kubeconfig.h"
#include "cli/commands/kubernetes/kubeconfig_files/replaced_entries.h"
#include "cli/commands/kubernetes/project_clusters.h"
#include "cli/lookup/chooser.h"
#include "cli/lookup/project_lookup.h"
#include "cli/output/cluster_output.h"
#include "cli/process/shell_line.h"
#include "cli/term/error_text.h"
#include "cli/term/prompt_error.h"
#include "cli/term/prompts.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;
namespace kc = kubeconfig;
namespace models = client::models;
using term::write_stdout;

// Asks whether to go on; Enter means yes.
api::Task<bool> confirmed() {
  // Named rather than a temporary in the awaited call: GCC 12 destroys such temporaries twice.
  term::ConfirmPrompt prompt{"Do you want to continue?", true};
  auto answer = co_await term::run_confirm_prompt(std::move(prompt));
  if (!answer) {
    co_return std::unexpected(api::wrap_error_context(
        std::string(term::prompt_error_text(answer.error())), "Failed to get user confirmation"));
  }
  co_return *answer;
}

// Whether the update goes on: entries of the context name that would change are shown and, unless
// `yes`, the user is asked.
api::Task<bool> replacement_accepted(const std::optional<kc::KubeConfig>& local,
                                     const kc::KubeConfig& rewritten,
                                     const std::string& context_name, bool yes) {
  const auto replaced = find_replaced_entries(local, rewritten, context_name);
  if (!replaced) co_return true;
  const term::TerminalText heading =
      term::format("\nExisting kubeconfig entries for '{}' will be replaced:\n", context_name);
  QCLI_CO_TRY(write_stdout(heading));
  QCLI_CO_TRY(print_replacement_summary(replaced->first, replaced->second));
  if (yes) co_return true;
  co_return co_await confirmed();
}

// A failing check is a warning: the kubeconfig is written by then. kubectl's error output keeps
// its lines.
api::Task<void> validate(std::string context_name) {
  QCLI_CO_TRY(write_stdout("Validating kubeconfig...\n"));
  auto valid = co_await validate_kubeconfig_with_kubectl(std::move(context_name));
  if (valid) co_return write_stdout("Kubeconfig validated successfully.\n");
  co_return term::write_stderr(term::format(
      "Warning: Kubeconfig validation failed: {}\n"
      "The kubeconfig was saved, but you may need to check your cluster connectivity.\n",
      term::shown_lines(valid.error().message())));
}

struct Target {
  models::KubernetesClusterModel cluster;
  process::SshHost kube_host;
};

// The cluster, of the user's project unless given by FID, and its kube host.
api::Task<Target> find_target(const args::K8sUpdateKubeconfigArgs& args,
                              const client::ApiSettings& settings) {
  const lookup::Chooser choose = lookup::terminal_chooser();
  auto project = co_await lookup::resolve_project(settings, std::nullopt, choose);
  QCLI_CO_TRY(project);
  // Terminated clusters are not offered.
  ClusterChoice choice{"Select cluster", &output::cluster_status_items, true};
  auto cluster = co_await find_project_cluster(settings, project->fid, args.cluster, choose,
                                               std::move(choice));
  QCLI_CO_TRY(cluster);
  auto host = cluster_host(*cluster);
  QCLI_CO_TRY(host);
  co_return Target{std::move(*cluster), std::move(*host)};
}

using LocalRead = CommandResult<LocalKubeconfig>;

// The user's file, read on the worker pool. Its failure is a value here: the fetch that runs
// meanwhile is the step before it, so a failed fetch is the one reported.
api::Task<LocalRead> read_local_on_pool(fs::path path) {
  co_return co_await api::offload([&] { return read_local_kubeconfig(path); });
}

struct Configurations {
  kc::KubeConfig remote;
  LocalKubeconfig local;
};

// The cluster's kubeconfig over SSH and the user's own, read while ssh runs.
api::Task<Configurations> fetch_and_read(const Target& target, std::optional<std::string> identity,
                                         const fs::path& path) {
  auto fetch = fetch_remote_kubeconfig(target.kube_host, std::move(identity));
  auto read = read_local_on_pool(path);
  auto both = co_await api::join_each(std::move(fetch), std::move(read));
  QCLI_CO_TRY(both);
  auto& [remote, local] = *both;
  QCLI_CO_TRY(local);
  co_return Configurations{std::move(remote), std::move(*local)};
}

}  // namespace

api::Task<void> k8s_update_kubeconfig_command(args::K8sUpdateKubeconfigArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  auto target = co_await find_target(args, *settings);
  QCLI_CO_TRY(target);
  const std::string context_name = kubeconfig_context_name(target->cluster.name);
  auto path = kubeconfig_path();
  QCLI_CO_TRY(path);
  std::string project = target->cluster.project;
  auto identity = co_await cluster_identity(*settings, target->cluster, std::move(project),
                                            std::move(args.identity));
  QCLI_CO_TRY(identity);

  const term::TerminalText fetching =
      term::format("Fetching kubeconfig from cluster '{}' ({})...\n", target->cluster.name,
                   target->kube_host.text());
  QCLI_CO_TRY(write_stdout(fetching));
  auto fetched = co_await fetch_and_read(*target, std::move(*identity), *path);
  QCLI_CO_TRY(fetched);
  auto rewritten = rewrite_remote_kubeconfig(std::move(fetched->remote), target->cluster.name,
                                             target->kube_host.text());

  auto accepted =
      co_await replacement_accepted(fetched->local.config, rewritten, context_name, args.yes);
  QCLI_CO_TRY(accepted);
  if (!*accepted) co_return write_stdout("Aborted.\n");

  // The lock is taken only now: a question waiting for the user must not keep kubectl from the
  // file.
  // Named rather than a temporary in the awaited call: GCC 12 destroys such temporaries twice.
  KubeconfigUpdate update{*path, std::move(fetched->local), std::move(rewritten), context_name,
                          !args.no_backup};
  QCLI_CO_TRY(co_await update_under_lock(std::move(update)));
  if (!args.skip_validation) {
    QCLI_CO_TRY(co_await validate(context_name));
  }
  // A line to paste: the context name is one word to the shell, whatever the cluster's name.
  co_return write_stdout(term::format("\nTo use this context:\n  kubectl config use-context {}\n",
                                      process::shell_word(context_name)));
}

}  // namespace qcli::commands
