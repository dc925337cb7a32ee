#include "cli/commands/kubernetes/kubeconfig_files/local_kubeconfig.h"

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

std::expected<std::string, process::OsError> read_whole(const fs::path& path) {
  auto text = base::read_whole_file(path);
  if (!text) return std::unexpected(process::OsError{text.error()});
  return std::move(*text);
}

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  const std::size_t size = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return std::string(text, size);
}

// The file a path ends at: links followed one by one, each relative to the link's directory. A
// link to nowhere gives the path it points to, so that the file is created there.
fs::path final_target(fs::path path) {
  std::error_code error;
  for (int hops = 0; hops < 40 && fs::is_symlink(path, error); ++hops) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// What the replacement keeps of an existing file: its permission bits and its owner. A new file is
// readable and writable by its owner only.
struct KeptAccess {
  mode_t mode = S_IRUSR | S_IWUSR;
  std::optional<FileOwner> owner;
};

KeptAccess kept_access(const fs::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return {};
  return {status.st_mode & 07777, FileOwner{status.st_uid, status.st_gid}};
}

fs::path sibling_temporary(const fs::path& target) {
  return target.parent_path() /
         fmt::format(".{}.qcli-{}.tmp", target.filename().string(), ::getpid());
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
  const fs::path temporary = sibling_temporary(target);
  ::unlink(temporary.c_str());  // one left by an earlier run of this process id
  if (auto created = create_new_file(temporary, text, access.mode, flush, access.owner); !created) {
    return std::unexpected(os_failure(std::string(failure), created.error()));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const process::OsError error{errno};
    remove_temporary(temporary);
    return std::unexpected(os_failure(std::string(failure), error));
  }
  cleanup_registry().unregister_temporary(temporary.string());
  return {};
}

}  // namespace

CommandResult<std::optional<kc::KubeConfig>> read_local_kubeconfig(const fs::path& path) {
  if (!base::path_exists(path)) return std::nullopt;
  const auto text = read_whole(path);
  if (!text || !base::is_valid_utf8(*text)) {
    return std::unexpected(
        CommandError("unreadable file").context("Failed to read local kubeconfig"));
  }
  auto config = kc::parse_kubeconfig_yaml(*text, kc::NullLists::refused);
  if (!config) {
    return std::unexpected(
        CommandError(config.error().message).context("Failed to parse local kubeconfig"));
  }
  return std::optional<kc::KubeConfig>(std::move(*config));
}

CommandResult<fs::path> backup_kubeconfig(const fs::path& path) {
  const std::string name = base::decode_utf8_lossy(path.filename().string());
  const fs::path directory = path.has_parent_path() ? path.parent_path() : path;
  const fs::path backup = directory / fmt::format("{}.backup.{}", name, local_time_stamp());
  // The name is foreseeable, so someone who may write in the directory could have put a link
  // there: a copy written through it would land wherever it points, with our rights.
  const auto text = read_whole(path);
  if (!text) return std::unexpected(os_failure("Failed to create backup", text.error()));
  QCLI_TRY(put_in_place(backup, *text, kept_access(path), false, "Failed to create backup"));
  return backup;
}

CommandResult<void> write_kubeconfig(const fs::path& path, const kc::KubeConfig& config) {
  QCLI_TRY(create_directories_of(path));
  const auto text = kc::serialize_kube_config(config);
  if (!text) {
    return std::unexpected(
        CommandError(text.error().message).context("Failed to serialize kubeconfig"));
  }
  if (path.empty()) {
    return std::unexpected(os_failure("Failed to write kubeconfig", process::OsError{ENOENT}));
  }
  const fs::path target = final_target(path);
  if (target != path) {
    QCLI_TRY(create_directories_of(target));
  }
  return put_in_place(target, *text, kept_access(target), true, "Failed to write kubeconfig");
}

}  // namespace qcli::commands
