#pragma once
// A file read whole, in as few calls as its size allows (a kubeconfig can hold megabytes of
// certificates).

#include <expected>
#include <filesystem>
#include <string>

namespace qcli::base {

// The file's bytes, or the errno of the call that failed.
std::expected<std::string, int> read_whole_file(const std::filesystem::path& path);

}  // namespace qcli::base
