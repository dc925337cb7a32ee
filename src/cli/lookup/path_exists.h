#pragma once
// The existence test used before backing a file up.

#include <filesystem>

namespace qcli::lookup {

// Whether the path's metadata can be read (links followed); false on any error, a missing file
// and a directory without search permission alike.
bool path_exists(const std::filesystem::path& path);

}  // namespace qcli::lookup
