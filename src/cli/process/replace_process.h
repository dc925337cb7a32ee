#pragma once
// The process becomes another program (a login over ssh): the argument vector as given, argv[0]
// found through the search path, environment (but for the API key) and working directory inherited.

#include <string>
#include <vector>

#include "cli/process/os_error.h"

namespace qcli::process {

// Replaces the process image; returns only when that failed, with the system's reason. Nothing is
// flushed here: every line written before has reached its descriptor already. The program starts
// with every signal the host ignores back at its default and none blocked; after a failure the
// host's dispositions and mask are as they were.
OsError replace_process_with(const std::vector<std::string>& argv);

}  // namespace qcli::process
