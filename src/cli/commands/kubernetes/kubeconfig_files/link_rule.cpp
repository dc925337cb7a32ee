#include "cli/commands/kubernetes/kubeconfig_files/link_rule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <system_error>

#include <fmt/format.h>

#include "base/quoted.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;

// The kernel gives up after as many links in one lookup.
constexpr int kMaxLinks = 40;

bool sticky_and_world_writable(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

// Whether the link `link` (its own metadata) in `directory` may be followed.
bool may_follow(const struct stat& link, const fs::path& directory) {
  struct stat parent {};
  if (::stat(directory.c_str(), &parent) != 0 || !sticky_and_world_writable(parent)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == parent.st_uid;
}

std::deque<fs::path> components(const fs::path& path) {
  std::deque<fs::path> parts;
  for (const fs::path& part : path.relative_path()) parts.push_back(part);
  return parts;
}

}  // namespace

CommandResult<fs::path> follow_links_safely(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path;  // no working directory: the read and the write fail on their own
  fs::path resolved = absolute.root_path();
  std::deque<fs::path> rest = components(absolute);
  int links = 0;
  while (!rest.empty()) {
    const fs::path part = std::move(rest.front());
    rest.pop_front();
    if (part == "." || part.empty()) continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    const fs::path next = resolved / part;
    struct stat status {};
    if (::lstat(next.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      resolved = next;
      continue;
    }
    if (!may_follow(status, resolved)) {
      return command_error(fmt::format(
          "Refusing to follow the symbolic link {}: it lies in a sticky directory that everyone "
          "may write and belongs neither to you nor to the directory's owner",
          base::quoted(next.string())));
    }
    const fs::path target = fs::read_symlink(next, error);
    // A link that cannot be read, or a loop: the path as given, on which the system reports it.
    if (error || ++links > kMaxLinks) return absolute;
    if (target.is_absolute()) resolved = target.root_path();
    std::deque<fs::path> inner = components(target);
    rest.insert(rest.begin(), inner.begin(), inner.end());
  }
  return resolved;
}

}  // namespace qcli::commands
