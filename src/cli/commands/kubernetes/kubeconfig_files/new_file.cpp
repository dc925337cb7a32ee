#include "cli/commands/kubernetes/kubeconfig_files/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/try.h"
#include "cli/commands/kubernetes/kubeconfig_files/random_name.h"
#include "cli/process/unique_fd.h"
#include "cli/term/cleanup_registry.h"

namespace qcli::commands {
namespace {

using process::OsError;

// Only root may give a file away, and a user may only pass it to a group of their own; where the
// system refuses, the file stays ours, as any file we create would, unless the owner is required.
std::expected<void, OsError> give_to(int fd, const std::optional<FileOwner>& owner) {
  if (!owner) return {};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::unexpected(OsError{errno});
  if (status.st_uid == owner->user && status.st_gid == owner->group) return {};
  if (::fchown(fd, owner->user, owner->group) == 0 || !owner->required) return {};
  return std::unexpected(OsError{errno});
}

std::expected<void, OsError> fill(int fd, std::string_view text, mode_t mode, bool flush,
                                  const std::optional<FileOwner>& owner) {
  QCLI_TRY(give_to(fd, owner));
  // After the change of owner, which clears the set-user and set-group bits.
  if (::fchmod(fd, mode) != 0) return std::unexpected(OsError{errno});
  QCLI_TRY(write_whole(fd, text));
  if (flush && ::fsync(fd) != 0) return std::unexpected(OsError{errno});
  return {};
}

}  // namespace

std::expected<void, OsError> write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(OsError{errno});
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<std::filesystem::path, OsError> create_unique_file(
    const std::filesystem::path& directory, std::string_view prefix, std::string_view suffix,
    std::string_view text, mode_t mode, bool flush, std::optional<FileOwner> owner) {
  // A name already taken is someone's file, planted or not: draw again, a few times.
  for (int tries = 0;; ++tries) {
    auto part = random_name_part();
    QCLI_TRY(part);
    std::filesystem::path path = directory / (std::string(prefix) + *part + std::string(suffix));
    auto created = create_new_file(path, text, mode, flush, owner);
    if (created) return path;
    if (created.error().code != EEXIST || tries == 8) return std::unexpected(created.error());
  }
}

std::expected<void, OsError> create_new_file(const std::filesystem::path& path,
                                             std::string_view text, mode_t mode, bool flush,
                                             std::optional<FileOwner> owner) {
  cleanup_registry().register_temporary(path.string());
  process::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR));
  if (!fd.valid()) {
    const OsError error{errno};
    cleanup_registry().unregister_temporary(path.string());
    return std::unexpected(error);
  }
  auto filled = fill(fd.get(), text, mode, flush, owner);
  const int closed = ::close(fd.release());
  if (filled && closed != 0) filled = std::unexpected(OsError{errno});
  if (!filled) remove_temporary(path);
  return filled;
}

void remove_temporary(const std::filesystem::path& path) {
  ::unlink(path.c_str());
  cleanup_registry().unregister_temporary(path.string());
}

}  // namespace qcli::commands
