/*
 * Judges a mount only by comparing the file's device with its directory's.
 */
#include "cli/commands/kubernetes/kubeconfig_files/mount_point.h"

namespace qcli::commands {

bool is_mount_point(const std::filesystem::path& file, const struct stat& status) {
  return on_another_device_than_its_directory(file, status);
}

}  // namespace qcli::commands
