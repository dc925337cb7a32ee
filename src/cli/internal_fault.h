#pragma once
// A broken invariant caught at the edge of a library: its text goes to standard error at once, and
// the same text is raised to the host as the dedicated fault type.

#include <exception>
#include <string>

#include "cli/term/byte_stream.h"

namespace qcli {

inline constexpr const char* kInternalFaultText = "internal fault in the Quarn CLI";

// Writes the fault's text and a newline to standard error, and yields the text.
inline std::string report_fault(std::exception_ptr fault) {
  std::string message = kInternalFaultText;
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  term::write_bytes(2, message + "\n");
  return message;
}

}  // namespace qcli
