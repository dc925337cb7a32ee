#pragma once
// The two kinds of error entity a failed request can carry, and the reading of an error body into
// one of them.

#include <optional>
#include <string_view>
#include <variant>

#include "client/errors/http_validation_error.h"
#include "client/errors/json_value.h"

namespace qcli::client {

struct Status422 {
  HttpValidationError value;
  bool operator==(const Status422&) const = default;
};

struct UnknownValue {
  JsonValue value;
  bool operator==(const UnknownValue&) const = default;
};

using EntityVariant = std::variant<Status422, UnknownValue>;

// The entity of an error body: Status422 when `with_status422` and the body reads as a validation
// error, else UnknownValue with the whole document; nothing when the body is not one JSON document.
std::optional<EntityVariant> read_entity_variant(std::string_view body, bool with_status422);

}  // namespace qcli::client
