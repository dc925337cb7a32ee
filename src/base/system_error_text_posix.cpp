#include "base/system_error_text.h"

#include <stdio.h>
#include <string.h>

namespace qcli::base {
namespace {

// POSIX's strerror_r (the XSI form, as macOS declares it): 0 and the text in `buffer`, or an error
// number. An unknown number still leaves a text there on most systems; else we make one.
[[maybe_unused]] std::string text_from(int failed, const char* buffer, int error) {
  if (failed == 0 || buffer[0] != '\0') return buffer;
  char unknown[32];
  ::snprintf(unknown, sizeof unknown, "Unknown error %d", error);
  return unknown;
}

// A C library compiled for C++ with GNU extensions (glibc under g++ and clang++, always) declares
// the GNU form instead, which returns the text, in `buffer` or in a static table of its own.
[[maybe_unused]] std::string text_from(const char* text, const char*, int) {
  return text;
}

}  // namespace

std::string system_error_text(int error) {
  char buffer[256] = "";
  return text_from(::strerror_r(error, buffer, sizeof buffer), buffer, error);
}

}  // namespace qcli::base
