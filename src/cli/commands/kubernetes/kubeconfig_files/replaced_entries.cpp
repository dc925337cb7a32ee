/*
 * Compares the cluster, context and user entries carrying one context name between the user's
 * kubeconfig and the rewritten remote one. Every lookup takes the first entry of that name.
 * find_replaced_entries reports a change only when both sides have such a cluster and some entry
 * differs, and copies each side's entries into a KubeconfigEntrySet for replacement_summary to
 * render. same_named_entries runs the same comparison on optional configs.
 */
#include "cli/commands/kubernetes/kubeconfig_files/replaced_entries.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace kc = kubeconfig;

// Only the first entry with the name counts; later duplicates are never looked at.
template <class Entry>
const Entry* first_named(const std::vector<Entry>& entries, std::string_view name) {
  const auto found =
      std::ranges::find_if(entries, [&](const Entry& entry) { return entry.name == name; });
  return found == entries.end() ? nullptr : &*found;
}

template <class Entry, class Equal>
bool same_or_both_missing(const Entry* left, const Entry* right, Equal equal) {
  // Two nulls compare equal and one null against an entry does not; `equal` is consulted only when
  // both exist.
  if (left == nullptr || right == nullptr) return left == right;
  return equal(*left, *right);
}

std::optional<kc::ContextEntry> context_copy(const kc::ContextEntry* entry) {
  if (entry == nullptr) return std::nullopt;
  return kc::clone_context_entry(*entry);
}

std::optional<kc::UserEntry> user_copy(const kc::UserEntry* entry) {
  if (entry == nullptr) return std::nullopt;
  return kc::clone_user_entry(*entry);
}

// The entries of `config` named `name`, its cluster entry being `cluster`.
KubeconfigEntrySet entry_set(const kc::ClusterEntry& cluster, const kc::KubeConfig& config,
                             std::string_view name) {
  // The cluster is passed in already found, so only the context and user are looked up; either may
  // be absent and stay nullopt.
  return {kc::clone_cluster_entry(cluster), context_copy(first_named(config.contexts, name)),
          user_copy(first_named(config.users, name))};
}

bool same_named(const kc::KubeConfig& left, const kc::KubeConfig& right, std::string_view name) {
  return same_or_both_missing(first_named(left.clusters, name), first_named(right.clusters, name),
                              kc::cluster_entry_equal) &&
         same_or_both_missing(first_named(left.contexts, name), first_named(right.contexts, name),
                              kc::context_entry_equal) &&
         same_or_both_missing(first_named(left.users, name), first_named(right.users, name),
                              kc::user_entry_equal);
}

}  // namespace

std::optional<std::pair<KubeconfigEntrySet, KubeconfigEntrySet>> find_replaced_entries(
    const std::optional<kc::KubeConfig>& local, const kc::KubeConfig& rewritten,
    std::string_view context_name) {
  if (!local) return std::nullopt;
  const auto* old_cluster = first_named(local->clusters, context_name);
  const auto* new_cluster = first_named(rewritten.clusters, context_name);
  // A cluster missing on either side counts as a first addition rather than a replacement, so
  // nothing is reported.
  if (old_cluster == nullptr || new_cluster == nullptr) return std::nullopt;
  if (same_named(*local, rewritten, context_name)) return std::nullopt;
  return std::pair{entry_set(*old_cluster, *local, context_name),
                   entry_set(*new_cluster, rewritten, context_name)};
}

bool same_named_entries(const std::optional<kc::KubeConfig>& left,
                        const std::optional<kc::KubeConfig>& right, std::string_view name) {
  // An absent config stands as an empty one, so an absent side equals a config lacking all three
  // entries of the name.
  static const kc::KubeConfig kEmpty;
  return same_named(left ? *left : kEmpty, right ? *right : kEmpty, name);
}

term::TerminalText replacement_summary(const KubeconfigEntrySet& old_entries,
                                       const KubeconfigEntrySet& new_entries) {
  term::TerminalText out;
  if (old_entries.cluster) {
    out += term::format("  Old cluster server: {}\n", old_entries.cluster->cluster.server);
  }
  if (new_entries.cluster) {
    out += term::format("  New cluster server: {}\n", new_entries.cluster->cluster.server);
  }
  // Contexts and users are not diffed here: an entry on either side is enough for the line.
  if (old_entries.context || new_entries.context) out += "  Context entries will be updated\n";
  if (old_entries.user || new_entries.user) out += "  User credentials will be updated\n";
  return out;
}

CommandResult<void> print_replacement_summary(const KubeconfigEntrySet& old_entries,
                                              const KubeconfigEntrySet& new_entries) {
  return term::write_stdout(replacement_summary(old_entries, new_entries));
}

}  // namespace qcli::commands
