#include "cli/commands/kubernetes/kubeconfig_files/local_kubeconfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "base/try.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"
#include "cli/commands/kubernetes/kubeconfig_files/file_in_place.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_limits.h"
#include "cli/commands/kubernetes/kubeconfig_files/link_rule.h"
#include "cli/commands/kubernetes/kubeconfig_files/local_file.h"
#include "cli/commands/kubernetes/kubeconfig_files/mount_point.h"
#include "cli/commands/kubernetes/kubeconfig_files/new_file.h"
#include "cli/commands/kubernetes/kubeconfig_files/reasoned_failure.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/process/unique_fd.h"
#include "cli/term/cleanup_registry.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;
namespace kc = kubeconfig;

CommandError system_failure(std::string message, const std::error_code& error) {
  return os_failure(std::move(message), process::OsError{error.value()});
}

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  const std::size_t size = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return std::string(text, size);
}

// What the replacement keeps of an existing file: its permission bits and its owner. A new file is
// readable and writable by its owner only.
struct KeptAccess {
  mode_t mode = S_IRUSR | S_IWUSR;
  std::optional<FileOwner> owner;
};

KeptAccess kept_access(const LocalKubeconfig& local) {
  if (!local.bytes) return {};
  return {local.status.st_mode & 07777, FileOwner{local.status.st_uid, local.status.st_gid}};
}

CommandResult<void> create_directories_of(const fs::path& path) {
  if (!path.has_parent_path()) return {};
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return std::unexpected(system_failure("Failed to create kubeconfig directory", error));
  return {};
}

// `text` as the whole of `target`: written to a new file beside it, then renamed over it, so that
// whatever stands at `target` (a link included) is replaced rather than written through, and is
// never seen half-written.
std::expected<void, process::OsError> put_in_place(const fs::path& target, std::string_view text,
                                                   const KeptAccess& access, bool flush) {
  const std::string prefix = fmt::format(".{}.qcli-", target.filename().string());
  auto temporary = create_unique_file(target.parent_path(), prefix, ".tmp", text, access.mode,
                                      flush, access.owner);
  if (!temporary) return std::unexpected(temporary.error());
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    const process::OsError error{errno};
    remove_temporary(*temporary);
    return std::unexpected(error);
  }
  cleanup_registry().unregister_temporary(temporary->string());
  return {};
}

// Where a new file renamed over the target would not be what the user reads: the file has other
// names (hard links), or is a mount of its own.
bool seen_elsewhere(const LocalKubeconfig& local) {
  return local.status.st_nlink > 1 || is_mount_point(local.target, local.status);
}

// Failures of the replace that call for writing in place instead: EPERM, the new file cannot be
// given the old one's owner and group (another user's file, and no right to give files away);
// EBUSY, the target is a mount point that `is_mount_point` could not see.
bool calls_for_writing_in_place(const process::OsError& error) {
  return error.code == EPERM || error.code == EBUSY;
}

// `text` as the target's content, replacing the file where that reaches every name the user reads
// it by and keeps its owner, else written in place; yields the file's permission bits after.
std::expected<mode_t, process::OsError> write_text(const LocalKubeconfig& local,
                                                   std::string_view text) {
  KeptAccess access = kept_access(local);
  access.mode &= S_IRWXU;
  if (access.owner) access.owner->required = true;
  if (!local.bytes || !seen_elsewhere(local)) {
    auto replaced = put_in_place(local.target, text, access, true);
    if (replaced) return access.mode;
    if (!local.bytes || !calls_for_writing_in_place(replaced.error())) {
      return std::unexpected(replaced.error());
    }
  }
  // The owner-only mode is for the user's own file; another user's keeps the mode she chose.
  if (local.status.st_uid != ::geteuid()) {
    QCLI_TRY(overwrite_file(local.target, text, std::nullopt));
    return local.status.st_mode & 07777;
  }
  QCLI_TRY(overwrite_file(local.target, text, access.mode));
  return access.mode;
}

std::unexpected<CommandError> read_failure(const LocalFileError& error) {
  switch (error.refusal) {
    case LocalFileRefusal::too_large:
      return command_error(fmt::format("Local kubeconfig is larger than {}", kKubeconfigLimitText));
    case LocalFileRefusal::not_regular:
      return std::unexpected(
          CommandError("not a regular file").context("Failed to read local kubeconfig"));
    case LocalFileRefusal::system:
      break;
  }
  return std::unexpected(os_failure("Failed to read local kubeconfig", error.error));
}

}  // namespace

CommandResult<LocalKubeconfig> read_local_kubeconfig(const fs::path& path) {
  if (path.empty()) return LocalKubeconfig{};  // counts as missing; the write then fails
  auto target = follow_links_safely(path);
  QCLI_TRY(target);
  LocalKubeconfig local{.target = std::move(*target)};
  if (!base::path_exists(local.target)) return local;
  auto file = read_local_file(local.target, kKubeconfigLimit);
  if (!file) return read_failure(file.error());
  if (!base::is_valid_utf8(file->bytes)) {
    return std::unexpected(CommandError("not UTF-8").context("Failed to read local kubeconfig"));
  }
  auto config = kc::parse_kubeconfig_yaml(file->bytes, kc::NullLists::read_as_empty);
  if (!config) {
    return std::unexpected(
        yaml_refusal(config.error(), "Local kubeconfig", "Failed to parse local kubeconfig"));
  }
  local.bytes = std::move(file->bytes);
  local.status = file->status;
  local.config = std::move(*config);
  return local;
}

CommandResult<void> create_kubeconfig_directories(const fs::path& path,
                                                  const LocalKubeconfig& local) {
  QCLI_TRY(create_directories_of(path));
  if (local.target != path) QCLI_TRY(create_directories_of(local.target));
  return {};
}

CommandResult<void> check_writable(const LocalKubeconfig& local) {
  if (!local.bytes || ::faccessat(AT_FDCWD, local.target.c_str(), W_OK, AT_EACCESS) == 0) {
    return {};
  }
  return std::unexpected(
      failure_with_reason("Failed to write kubeconfig", process::OsError{errno}));
}

CommandResult<fs::path> backup_kubeconfig(const fs::path& path, const LocalKubeconfig& local,
                                          const std::optional<fs::path>& at) {
  const std::string name = base::decode_utf8_lossy(path.filename().string());
  const fs::path directory = path.has_parent_path() ? path.parent_path() : path;
  const fs::path backup =
      at ? *at : directory / fmt::format("{}.backup.{}", name, local_time_stamp());
  // The name is foreseeable, so someone who may write in the directory could have put a link
  // there: a copy written through it would land wherever it points, with our rights.
  auto put = put_in_place(backup, local.bytes.value_or(""), kept_access(local), false);
  if (!put) return std::unexpected(failure_with_reason("Failed to create backup", put.error()));
  return backup;
}

CommandResult<KubeconfigWrite> write_kubeconfig(const LocalKubeconfig& local,
                                                std::string_view text) {
  if (local.target.empty()) {
    return std::unexpected(os_failure("Failed to write kubeconfig", process::OsError{ENOENT}));
  }
  auto mode = write_text(local, text);
  if (!mode)
    return std::unexpected(failure_with_reason("Failed to write kubeconfig", mode.error()));
  const mode_t old_mode = kept_access(local).mode;
  if ((old_mode & ~*mode) == 0) return KubeconfigWrite{*mode, std::nullopt};
  return KubeconfigWrite{*mode, old_mode};
}

CommandResult<void> narrow_backup(const fs::path& backup, mode_t file_mode) {
  process::UniqueFd fd(
      ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (fd.valid() && ::fstat(fd.get(), &status) == 0) {
    const mode_t mode = status.st_mode & 07777;
    if ((mode & ~file_mode) == 0 || ::fchmod(fd.get(), mode & file_mode) == 0) return {};
  }
  if (errno == ENOENT) return {};  // removed meanwhile: nothing left to expose
  return std::unexpected(
      failure_with_reason(fmt::format("Failed to narrow the mode of backup {}", backup.string()),
                          process::OsError{errno}));
}

bool changed_since(const LocalKubeconfig& local) {
  if (!base::path_exists(local.target)) return local.bytes.has_value();
  auto file = read_local_file(local.target, kKubeconfigLimit);
  return !file || !local.bytes || file->bytes != *local.bytes;
}

}  // namespace qcli::commands
