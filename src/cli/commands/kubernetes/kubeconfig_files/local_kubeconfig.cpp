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
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_limits.h"
#include "cli/commands/kubernetes/kubeconfig_files/link_rule.h"
#include "cli/commands/kubernetes/kubeconfig_files/local_file.h"
#include "cli/commands/kubernetes/kubeconfig_files/new_file.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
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
// never seen half-written. `failure` is the message of any failure.
CommandResult<void> put_in_place(const fs::path& target, std::string_view text,
                                 const KeptAccess& access, bool flush, std::string_view failure) {
  const std::string prefix = fmt::format(".{}.qcli-", target.filename().string());
  auto temporary = create_unique_file(target.parent_path(), prefix, ".tmp", text, access.mode,
                                      flush, access.owner);
  if (!temporary) return std::unexpected(os_failure(std::string(failure), temporary.error()));
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    const process::OsError error{errno};
    remove_temporary(*temporary);
    return std::unexpected(os_failure(std::string(failure), error));
  }
  cleanup_registry().unregister_temporary(temporary->string());
  return {};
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
        CommandError(config.error().message).context("Failed to parse local kubeconfig"));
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
  const process::OsError error{errno};
  return command_error(fmt::format("Failed to write kubeconfig: {}", error.text()));
}

CommandResult<fs::path> backup_kubeconfig(const fs::path& path, const LocalKubeconfig& local,
                                          const std::optional<fs::path>& at) {
  const std::string name = base::decode_utf8_lossy(path.filename().string());
  const fs::path directory = path.has_parent_path() ? path.parent_path() : path;
  const fs::path backup =
      at ? *at : directory / fmt::format("{}.backup.{}", name, local_time_stamp());
  // The name is foreseeable, so someone who may write in the directory could have put a link
  // there: a copy written through it would land wherever it points, with our rights.
  QCLI_TRY(put_in_place(backup, local.bytes.value_or(""), kept_access(local), false,
                        "Failed to create backup"));
  return backup;
}

CommandResult<std::optional<mode_t>> write_kubeconfig(const LocalKubeconfig& local,
                                                      std::string_view text) {
  if (local.target.empty()) {
    return std::unexpected(os_failure("Failed to write kubeconfig", process::OsError{ENOENT}));
  }
  KeptAccess access = kept_access(local);
  const mode_t old_mode = access.mode;
  access.mode &= S_IRWXU;
  QCLI_TRY(put_in_place(local.target, text, access, true, "Failed to write kubeconfig"));
  if (old_mode == access.mode) return std::nullopt;
  return old_mode;
}

bool changed_since(const LocalKubeconfig& local) {
  if (!base::path_exists(local.target)) return local.bytes.has_value();
  auto file = read_local_file(local.target, kKubeconfigLimit);
  return !file || !local.bytes || file->bytes != *local.bytes;
}

}  // namespace qcli::commands
