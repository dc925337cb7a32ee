#pragma once
// The user's kubeconfig file as bytes: read only when it is a regular file of at most the limit,
// so that a FIFO, a device or an endless file at the path is refused at once instead of blocking
// or filling memory.

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <string>

#include "cli/process/os_error.h"

namespace qcli::commands {

enum class LocalFileRefusal { system, not_regular, too_large };

struct LocalFileError {
  LocalFileRefusal refusal = LocalFileRefusal::system;
  process::OsError error;  // for `system`
};

struct LocalFile {
  std::string bytes;
  struct stat status {};
};

// The file's bytes and metadata (links followed), read through one descriptor.
std::expected<LocalFile, LocalFileError> read_local_file(const std::filesystem::path& path,
                                                         std::size_t limit);

}  // namespace qcli::commands
