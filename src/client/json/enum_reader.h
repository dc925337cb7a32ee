#pragma once
// Status enumerations: a string naming the value, or the one-member object {"Name": null}.

#include <cstddef>
#include <span>
#include <string_view>

#include "client/json/cursor.h"

namespace qcli::client::json {

// Reads the position of the value named at the cursor among `wire_texts`.
bool read_enum(Cursor& cursor, std::span<const std::string_view> wire_texts, std::size_t& index);

}  // namespace qcli::client::json
