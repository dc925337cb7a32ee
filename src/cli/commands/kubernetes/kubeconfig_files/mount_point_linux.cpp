#include <fcntl.h>
#include <sys/stat.h>

#include "cli/commands/kubernetes/kubeconfig_files/mount_point.h"

namespace qcli::commands {

// Linux 5.8 and later mark the root of every mount, a file bound from the same file system too.
bool is_mount_point(const std::filesystem::path& file, const struct stat& status) {
  struct statx extended {};
  if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE,
              &extended) == 0 &&
      (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  return on_another_device_than_its_directory(file, status);
}

}  // namespace qcli::commands
