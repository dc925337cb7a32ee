#pragma once
// An operating-system I/O error as a client error can carry it. No operation produces one today;
// the variant exists so that every failure kind has its rendering.

#include <string>

namespace qcli::client {

struct IoError {
  int code = 0;  // errno value
  std::string message;
  bool operator==(const IoError&) const = default;
};

// "Os { code: 2, message: \"No such file or directory\" }"
void io_error_debug(std::string& out, const IoError& error);

}  // namespace qcli::client
