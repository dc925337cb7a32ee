#pragma once
// A failed reading of a JSON text: the message and where the reader stood (line from 1, column in
// bytes from the start of that line).

#include <cstddef>
#include <string>

namespace qcli::client::json {

struct ReadError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;
  bool operator==(const ReadError&) const = default;
};

}  // namespace qcli::client::json
