#pragma once
// The start of a child, apart from how it is awaited: the descriptors the parent keeps.

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/process/child.h"
#include "cli/process/child_exit.h"
#include "cli/process/unique_fd.h"

namespace qcli::process {

struct SpawnedChild {
  std::unique_ptr<ChildExit> exit;  // the child until it is reaped
  UniqueFd output;                  // read end of standard output, when captured
  UniqueFd error;                   // read end of standard error, when captured
};

// Starts the child as `run_child` describes; every descriptor is close-on-exec.
OsResult<SpawnedChild> spawn_child(const std::vector<std::string>& argv, Streams streams,
                                   const EnvironmentSettings& environment = {});

// The service's API key: no child has any use for it, so none gets it (nor, through kubectl, the
// credential plugins of a kubeconfig).
inline constexpr std::string_view kWithheldVariable = "QUARN_API_KEY";

// The environment of every child and of the program that replaces the process: the inherited one
// without kWithheldVariable, with `settings` put in place of the entries of their names, as
// "NAME=value" texts.
std::vector<std::string> environment_with(const EnvironmentSettings& settings);

// The argument vector as execvp and posix_spawnp take it, ended by a null pointer. The pointers
// point into `argv`, which must outlive them.
std::vector<char*> argument_pointers(const std::vector<std::string>& argv);

}  // namespace qcli::process
