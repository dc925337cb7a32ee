#pragma once
// The module's way to the command library: a shared library of ours installed beside the module,
// linked against libcurl, ICU and the C++ runtime, and opened on the first command, so that help
// texts and usage errors never map any of them.

#include <expected>
#include <string>

#include "cli/stage_two/abi.h"

namespace qcli::stage_two {

// The library's entry. The first call opens the library; later calls report the same outcome.
// Fails with the dynamic loader's reason.
std::expected<RunCommand, std::string> run_command_entry();

}  // namespace qcli::stage_two
