// Container steps, faults and the naming of a found value for the strict reader.

#include "client/json/cursor.h"

#include <fmt/format.h>

#include <cstring>

#include "base/quoted.h"
#include "client/json/float_text.h"
#include "client/json/text_position.h"

namespace qcli::client::json {

Step Cursor::fault_after_peek(std::string_view message) {
  fail_peeked(message);
  return Step::Fault;
}

// `first` is true before the first element. After any element a comma must come, and a comma
// followed by ']' is a trailing comma: in `[1,]` the fault lands just after the ']'.
Step Cursor::next_element(bool& first) {
  int b = peek();
  if (b == kEnd) return fault_after_peek(kEofList);
  if (b == ']') return Step::Close;
  if (!first) {
    if (b != ',') return fault_after_peek("expected `,` or `]`");
    bump();
    b = peek();
    if (b == ']') return fault_after_peek(kTrailingComma);
    if (b == kEnd) return fault_after_peek(kEofValue);
  }
  first = false;
  return Step::Item;
}

// This fast path runs with p_ at the opening quote. It matches only the raw bytes of `expected`
// followed by a closing quote: for "id" it needs 4 bytes and checks that p_[3] is '"'. An empty
// `expected` always declines.
bool Cursor::take_expected_key(std::string_view expected) {
  const std::size_t size = expected.size();
  if (size == 0 || static_cast<std::size_t>(end_ - p_) < size + 2 || p_[size + 1] != '"' ||
      std::memcmp(p_ + 1, expected.data(), size) != 0) {
    return false;
  }
  p_ += size + 2;
  return true;
}

Step Cursor::next_member(bool& first, std::string_view& key, std::string_view expected) {
  int b = peek();
  if (b == kEnd) return fault_after_peek(kEofObject);
  if (b == '}') return Step::Close;
  if (!first) {
    if (b != ',') return fault_after_peek("expected `,` or `}`");
    bump();
    b = peek();
    if (b == '}') return fault_after_peek(kTrailingComma);
    if (b == kEnd) return fault_after_peek(kEofValue);
  }
  first = false;
  if (b != '"') return fault_after_peek("key must be a string");
  if (take_expected_key(expected)) {
    key = expected;
    return Step::Item;
  }
  // A different key, or one with escapes, falls back to the full read_key.
  return read_key(key) ? Step::Item : Step::Fault;
}

// This is the slow path of expect_colon, reached when the colon is not the very next byte. peek()
// skips white space first.
bool Cursor::expect_colon_after_space() {
  const int b = peek();
  if (b == ':') {
    bump();
    return true;
  }
  return fail_peeked(b == kEnd ? kEofObject : "expected `:`");
}

bool Cursor::close_fixed_array() {
  const int b = peek();
  if (b == ']') {
    bump();
    return true;
  }
  if (b == kEnd) return fail_peeked(kEofList);
  // A fixed-length array never allows a comma after its last element. With two expected elements,
  // `[1,2,]` is reported as a trailing comma and `[1,2,3]` as trailing characters.
  if (b == ',') {
    bump();
    return fail_peeked(peek() == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return fail_peeked(kTrailingCharacters);
}

bool Cursor::finish() {
  return peek() == kEnd || fail_peeked(kTrailingCharacters);
}

bool Cursor::fail_at(std::string_view message, const char* at) {
  // Only the first fault is kept; later calls just return false, so the original message and
  // offset survive.
  if (!failed_) {
    failed_ = true;
    message_.assign(message);
    error_offset_ = static_cast<std::size_t>(at - begin_);
  }
  return false;
}

ReadError Cursor::error() const {
  // The line and column are worked out from the stored offset only when the error is asked for.
  const TextPosition where = text_position(
      std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)), error_offset_);
  return ReadError{message_, where.line, where.column};
}

bool Cursor::fail_invalid_type(std::string_view expected) {
  std::string found;
  // A fault while reading the found value, such as an unterminated string, is recorded first and
  // wins over the type message.
  if (!describe_found_value(found)) return false;
  return fail_here(fmt::format("invalid type: {}, expected {}", found, expected));
}

// Names the value under the cursor as the messages do. Scalars are read, so that the fault lands
// after them; arrays and objects are named without being taken.
bool Cursor::describe_found_value(std::string& found) {
  switch (peek()) {
    case 'n':
      // The first letter is taken here, so read_literal checks only the remaining letters.
      bump();
      found = "null";
      return read_literal("ull");
    case 't':
      bump();
      found = "boolean `true`";
      return read_literal("rue");
    case 'f':
      bump();
      found = "boolean `false`";
      return read_literal("alse");
    case '"': {
      std::string text;
      if (!read_string(text)) return false;
      found = "string ";
      base::append_quoted(found, text);
      return true;
    }
    case '[':
      found = "sequence";
      return true;
    case '{':
      found = "map";
      return true;
    case kEnd:
      return fail_peeked(kEofValue);
    default:
      break;
  }
  // Only '-' or a digit can start a number. Any other byte, such as 'x', gives "expected value"
  // just after it.
  if (*p_ != '-' && (*p_ < '0' || *p_ > '9')) return fail_peeked(kExpectedValue);
  Number number;
  if (!read_number(number)) return false;
  switch (number.kind) {
    case Number::Kind::Unsigned:
      found = fmt::format("integer `{}`", number.unsigned_value);
      break;
    case Number::Kind::Negative:
      found = fmt::format("integer `{}`", number.negative_value);
      break;
    case Number::Kind::Float:
      found = "floating point `";
      append_float(found, number.float_value);
      found += '`';
      break;
  }
  return true;
}

bool Cursor::read_literal(std::string_view rest) {
  for (const char expected : rest) {
    if (p_ == end_) return fail_here(kEofValue);
    // p_ has already moved past the wrong byte, so the fault lands after it. Running out partway,
    // as in `tru` at the end of the text, is an EOF fault instead.
    if (*p_++ != expected) return fail_here("expected ident");
  }
  return true;
}

}  // namespace qcli::client::json
