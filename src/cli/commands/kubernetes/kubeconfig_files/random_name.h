#pragma once
// The part of a temporary name that nobody can foresee, so that nobody can stand a file or a link
// there first.

#include <expected>
#include <string>

#include "cli/process/os_error.h"

namespace qcli::commands {

// Twelve letters and digits drawn from the system's random source: 62^12, some 71 bits.
std::expected<std::string, process::OsError> random_name_part();

}  // namespace qcli::commands
