#include "cli/commands/kubernetes/kubeconfig_files/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/try.h"
#include "cli/commands/kubernetes/kubeconfig_files/random_name.h"
#include "cli/term/cleanup_registry.h"

namespace qcli::commands {

using process::OsError;

std::expected<std::filesystem::path, OsError> create_private_directory(
    const std::filesystem::path& parent, std::string_view prefix) {
  // A name already taken is someone's, planted or not: draw again, a few times.
  for (int tries = 0;; ++tries) {
    auto part = random_name_part();
    QCLI_TRY(part);
    std::filesystem::path path = parent / (std::string(prefix) + *part);
    cleanup_registry().register_temporary(path.string());
    // mkdir never follows a link standing at the name.
    if (::mkdir(path.c_str(), S_IRWXU) != 0) {
      const OsError error{errno};
      cleanup_registry().unregister_temporary(path.string());
      if (error.code != EEXIST || tries == 8) return std::unexpected(error);
      continue;
    }
    // Again, for the umask may have taken bits that the files made in it need.
    if (::chmod(path.c_str(), S_IRWXU) != 0) {
      const OsError error{errno};
      remove_private_directory(path);
      return std::unexpected(error);
    }
    return path;
  }
}

void remove_private_directory(const std::filesystem::path& path) {
  ::rmdir(path.c_str());
  cleanup_registry().unregister_temporary(path.string());
}

}  // namespace qcli::commands
