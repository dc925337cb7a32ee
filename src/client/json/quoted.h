#pragma once
// The error entities' name for the quoted form, which lives in base/quoted.h. Transitional: goes
// once the error rendering calls base::append_quoted itself.

#include "base/quoted.h"

namespace qcli::client::json {

using base::append_quoted;
using base::quoted;

}  // namespace qcli::client::json
