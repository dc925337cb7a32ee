#pragma once
// The untyped JSON value of the client: null, boolean, number (u64, i64 or f64 kept apart), string,
// array, and object whose members iterate in ascending byte order of their keys.

#include <nlohmann/json.hpp>

namespace qcli::client {

using JsonValue = nlohmann::json;

}  // namespace qcli::client
