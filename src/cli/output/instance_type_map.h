#pragma once
// Instance types by FID, as the access layer returns them. Iteration order is unspecified:
// whoever shows types sorts them first.

#include "cli/api/access.h"

namespace qcli::output {

using api::InstanceTypeMap;

}  // namespace qcli::output
