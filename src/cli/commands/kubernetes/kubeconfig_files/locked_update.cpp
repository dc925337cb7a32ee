/*
 * Writes the merged kubeconfig while holding the path's lock, and only while the entries for the
 * context name match what the user was shown. update_under_lock runs up to kMerges rounds. Each
 * round rereads the file when another program changed it, checks that it may be written, and backs
 * it up. Then merge_and_write merges and writes, unless the file changed yet again, which starts
 * another round. After a write, the backup is narrowed to the file's new mode, any narrowing is
 * reported, and the lock is released.
 */
#include "cli/commands/kubernetes/kubeconfig_files/locked_update.h"

#include <cerrno>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/offload.h"
#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_lock.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubectl_runs.h"
#include "cli/commands/kubernetes/kubeconfig_files/link_rule.h"
#include "cli/commands/kubernetes/kubeconfig_files/replaced_entries.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/term/stdio.h"
#include "cli/term/terminal_text.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;
namespace kc = kubeconfig;
using term::write_stdout;

// A program that changes the file without the lock, again and again, makes us give up.
constexpr int kMerges = 3;

// The file read again when it is no longer `basis` (none when it still is), provided the entries
// of the context name are still those the user was shown.
CommandResult<std::optional<LocalKubeconfig>> reread_if_changed(const KubeconfigUpdate& update,
                                                                const LocalKubeconfig& basis) {
  // Links are followed again, so a path that now leads to another file counts as changed.
  auto target = follow_links_safely(update.path);
  QCLI_TRY(target);
  if (*target == basis.target && !changed_since(basis)) return std::nullopt;
  auto now = read_local_kubeconfig(update.path);
  QCLI_TRY(now);
  // Compared with the shown config, not the last reread, so changes made to other entries are
  // merged from and never refused.
  if (!same_named_entries(update.shown.config, now->config, update.context_name)) {
    return command_error(fmt::format(
        "Kubeconfig {} was changed by another program during the update, in its entries for "
        "'{}'; it was not updated",
        update.path.string(), update.context_name));
  }
  return std::move(*now);
}

// One merge from `local` and the write of its result, unless the file changed meanwhile (none).
boost::asio::awaitable<CommandResult<std::optional<KubeconfigWrite>>> merge_and_write(
    const KubeconfigUpdate& update, const LocalKubeconfig& local) {
  auto merged = co_await merge_kubeconfig(update.path, update.rewritten, update.context_name);
  QCLI_CO_TRY(merged);
  // Serializing and the last change check run through api::offload. The check sits just before the
  // write, so a change made during the merge is caught.
  auto written = co_await api::offload([&]() -> CommandResult<std::optional<KubeconfigWrite>> {
    const auto text = kc::serialize_kube_config(*merged);
    if (!text) {
      return std::unexpected(
          CommandError(text.error().message).context("Failed to serialize kubeconfig"));
    }
    // None asks the caller for another round.
    if (changed_since(local)) return std::nullopt;
    return write_kubeconfig(local, *text);
  });
  co_return written;
}

// Keeps only the owner's bits, as write_kubeconfig does for the user's own file: 0644 is reported
// as becoming 0600.
CommandResult<void> say_narrowed(const fs::path& path, mode_t from) {
  return term::write_stderr(term::format(
      "Changed the mode of {} from {:04o} to {:04o}, so that only its owner can use the "
      "credentials it holds\n",
      path.string(), from & 07777, from & S_IRWXU));
}

}  // namespace

boost::asio::awaitable<CommandResult<void>> update_under_lock(KubeconfigUpdate update) {
  // No file to lock nor to write: an empty KUBECONFIG.
  if (update.path.empty()) {
    co_return std::unexpected(os_failure("Failed to write kubeconfig", process::OsError{ENOENT}));
  }
  QCLI_CO_TRY(create_kubeconfig_directories(update.path, update.shown));
  auto lock = co_await KubeconfigLock::take(update.path);
  QCLI_CO_TRY(lock);
  std::optional<fs::path> backup;
  // Points either into `update` or into `reread`, which holds the latest copy across rounds, so
  // the pointer stays valid.
  const LocalKubeconfig* local = &update.shown;
  std::optional<LocalKubeconfig> reread;
  for (int merge = 0; merge < kMerges; ++merge) {
    auto changed = co_await api::offload([&] { return reread_if_changed(update, *local); });
    QCLI_CO_TRY(changed);
    if (*changed) {
      reread = std::move(**changed);
      local = &*reread;
    }
    QCLI_CO_TRY(check_writable(*local));
    // Without an existing file there is nothing to back up.
    if (update.backup && local->bytes) {
      // From the second round on, the first backup's name is passed as `at`, so it is rewritten in
      // place and announced only once.
      auto made = backup_kubeconfig(update.path, *local, backup);
      QCLI_CO_TRY(made);
      if (!backup) QCLI_CO_TRY(write_stdout(term::format("Created backup: {}\n", made->string())));
      backup = std::move(*made);
    }
    auto written = co_await merge_and_write(update, *local);
    QCLI_CO_TRY(written);
    // The file changed between merge and write, so the merge goes round again.
    if (!*written) continue;
    if (backup) QCLI_CO_TRY(narrow_backup(*backup, (*written)->mode));
    if (const auto from = (*written)->narrowed_from) QCLI_CO_TRY(say_narrowed(update.path, *from));
    QCLI_CO_TRY(write_stdout(term::format("Updated kubeconfig at {}\n", update.path.string())));
    // A failure to release the lock becomes the command's result.
    co_return lock->release();
  }
  // Reached only when every round ended with the file changed again.
  co_return command_error(fmt::format(
      "Kubeconfig {} kept changing during the update; it was not updated", update.path.string()));
}

}  // namespace qcli::commands
