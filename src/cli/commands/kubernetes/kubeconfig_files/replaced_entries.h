#pragma once
// Whether an update would change the entries of its context name, and how that is shown.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/term/terminal_text.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

// The entries of one side of the change that carry the context name.
struct KubeconfigEntrySet {
  std::optional<kubeconfig::ClusterEntry> cluster;
  std::optional<kubeconfig::ContextEntry> context;
  std::optional<kubeconfig::UserEntry> user;
};

// (old, new) when both sides hold a cluster of the context name and the first cluster, context or
// user of that name differs between them; nothing for a first addition or an unchanged update.
std::optional<std::pair<KubeconfigEntrySet, KubeconfigEntrySet>> find_replaced_entries(
    const std::optional<kubeconfig::KubeConfig>& local, const kubeconfig::KubeConfig& rewritten,
    std::string_view context_name);

// Whether the first cluster, context and user named `name` are the same on both sides (or missing
// on both): what the user was shown of the file still holds.
bool same_named_entries(const std::optional<kubeconfig::KubeConfig>& left,
                        const std::optional<kubeconfig::KubeConfig>& right, std::string_view name);

// Up to four indented lines: the old and new servers, then whether contexts and users change.
term::TerminalText replacement_summary(const KubeconfigEntrySet& old_entries,
                                       const KubeconfigEntrySet& new_entries);

// The summary on standard output.
CommandResult<void> print_replacement_summary(const KubeconfigEntrySet& old_entries,
                                              const KubeconfigEntrySet& new_entries);

}  // namespace qcli::commands
