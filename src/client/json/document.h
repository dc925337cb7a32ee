#pragma once
// A whole text read as one value of type T: white space may surround it, nothing else may follow.
// Nothing of a failed reading survives.

#include <expected>
#include <string_view>

#include "client/json/cursor.h"
#include "client/json/read_error.h"
#include "client/json/value_readers.h"

namespace qcli::client::json {

template <class T>
std::expected<T, ReadError> read_document(std::string_view text) {
  Cursor cursor(text);
  T value{};
  if (read_value(cursor, value) && cursor.finish()) return value;
  return std::unexpected(cursor.error());
}

}  // namespace qcli::client::json
