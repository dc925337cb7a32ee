#pragma once
// The instance entries the output builds from are the ones the access layer returns.

#include "cli/api/access.h"

namespace qcli::output {

using api::InstanceEntry;

}  // namespace qcli::output
