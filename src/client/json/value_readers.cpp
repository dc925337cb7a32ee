// Scalar field values.

#include "client/json/value_readers.h"

#include <fmt/format.h>

#include <limits>

#include "client/json/float_text.h"

namespace qcli::client::json {
namespace {

// Only a minus or a digit can start a number here, so "+1" or ".5" is reported as a wrong type.
bool is_number_start(int b) {
  return b == '-' || (b >= '0' && b <= '9');
}

}  // namespace

// Used where a string was due but the byte is not a quote. The end of the text gets the
// end-of-value message; anything else is an invalid type.
bool read_other_than_string(Cursor& cursor) {
  if (cursor.peek() == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
  return cursor.fail_invalid_type("a string");
}

// The number is classified as unsigned, negative or float and then range-checked. For example,
// 2147483648 exceeds kMax and fails as "invalid value: integer `2147483648`, expected i32", and
// 1.0 is a float, reported as "floating point `1.0`".
bool read_value(Cursor& cursor, std::int32_t& out) {
  const int b = cursor.peek();
  if (!is_number_start(b)) {
    if (b == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
    return cursor.fail_invalid_type("i32");
  }
  Number number;
  if (!cursor.read_number(number)) return false;
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  switch (number.kind) {
    case Number::Kind::Unsigned:
      if (number.unsigned_value <= static_cast<std::uint64_t>(kMax)) {
        out = static_cast<std::int32_t>(number.unsigned_value);
        return true;
      }
      return cursor.fail_here(
          fmt::format("invalid value: integer `{}`, expected i32", number.unsigned_value));
    case Number::Kind::Negative:
      if (number.negative_value >= kMin) {
        out = static_cast<std::int32_t>(number.negative_value);
        return true;
      }
      return cursor.fail_here(
          fmt::format("invalid value: integer `{}`, expected i32", number.negative_value));
    case Number::Kind::Float:
      break;
  }
  std::string message = "invalid type: floating point `";
  append_float(message, number.float_value);
  message += "`, expected i32";
  return cursor.fail_here(message);
}

// The first byte fixes `out` before the rest of the literal is checked, so a failed "tru" still
// leaves `out` true.
bool read_value(Cursor& cursor, bool& out) {
  const int b = cursor.peek();
  if (b == 't' || b == 'f') {
    cursor.bump();
    out = b == 't';
    return cursor.read_literal(out ? std::string_view("rue") : std::string_view("alse"));
  }
  if (b == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
  return cursor.fail_invalid_type("a boolean");
}

}  // namespace qcli::client::json
