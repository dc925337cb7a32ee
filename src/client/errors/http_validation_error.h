#pragma once
// The service's validation-error body (status 422) and its parts.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qcli::client {

// One element of a location: a text (a parameter or member name) or an index.
struct ValidationErrorLocInner {
  std::variant<std::string, std::int32_t> value;
  bool operator==(const ValidationErrorLocInner&) const = default;
};

struct ValidationError {
  std::vector<ValidationErrorLocInner> loc;  // where in the request the problem lies
  std::string msg;
  std::string type;
  bool operator==(const ValidationError&) const = default;
};

struct HttpValidationError {
  std::optional<std::vector<ValidationError>> detail;
  bool operator==(const HttpValidationError&) const = default;
};

}  // namespace qcli::client
