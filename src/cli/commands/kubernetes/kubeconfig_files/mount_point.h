#pragma once
// Whether a file is a mount of its own, as a kubeconfig bound into a container is: a rename over
// it fails, and a file put there in its place would not be the one the user reads.

#include <sys/stat.h>

#include <filesystem>

namespace qcli::commands {

// `file` (no link at its end), whose metadata is `status`. False where the system cannot tell: a
// rename over the file then fails with EBUSY, which the caller takes as the same answer.
bool is_mount_point(const std::filesystem::path& file, const struct stat& status);

// Whether `file` lies on another device than its directory: a file mounted from another file
// system. A file bound from the same file system keeps the device, so this sees only some mounts.
bool on_another_device_than_its_directory(const std::filesystem::path& file,
                                          const struct stat& status);

}  // namespace qcli::commands
