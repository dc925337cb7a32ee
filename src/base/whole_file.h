#pragma once
// Files read whole, in as few calls as their size allows (a kubeconfig can hold megabytes of
// certificates), and whether a path is there at all.

#include <expected>
#include <filesystem>
#include <string>

namespace qcli::base {

// The file's bytes, or the errno of the call that failed.
std::expected<std::string, int> read_whole_file(const std::filesystem::path& path);

// Whether the path's metadata can be read (links followed); false on any error, a missing file
// and a directory without search permission alike.
bool path_exists(const std::filesystem::path& path);

}  // namespace qcli::base
