/*
 * Tells a mounted file by its device differing from its directory's device.
 */
#include "cli/commands/kubernetes/kubeconfig_files/mount_point.h"

namespace qcli::commands {

bool on_another_device_than_its_directory(const std::filesystem::path& file,
                                          const struct stat& status) {
  // A bare file name lies in the current directory.
  const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
  struct stat parent {};
  // A failed stat counts as no mount.
  return ::stat(directory.c_str(), &parent) == 0 && parent.st_dev != status.st_dev;
}

}  // namespace qcli::commands
