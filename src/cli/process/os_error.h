#pragma once
// A failure of the operating system, kept as its errno value; users see the system's own text.

#include <string>

#include "base/system_error_text.h"

namespace qcli::process {

struct OsError {
  int code = 0;  // the errno value

  std::string text() const { return base::system_error_text(code); }
  // The form a message shows: "No such file or directory (os error 2)".
  std::string describe() const { return text() + " (os error " + std::to_string(code) + ")"; }
};

}  // namespace qcli::process
