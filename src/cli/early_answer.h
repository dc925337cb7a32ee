#pragma once
// The answers the module gives without the command library: help texts, usage errors, and the
// words that belong to the host tool. Nothing here maps libcurl, ICU or the shared C++ runtime.

#include <optional>
#include <string>
#include <vector>

namespace qcli {

// Prints the help or usage error `argv` asks for and yields its status (0 or 2), or -1 when the
// words name no command of ours; nullopt when a command is to run.
std::optional<int> early_answer(const std::vector<std::string>& argv);

}  // namespace qcli
