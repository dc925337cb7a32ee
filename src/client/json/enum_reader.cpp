// Unknown texts are refused: a status the service adds later must not pass as some other status.

#include "client/json/enum_reader.h"

#include <fmt/format.h>

namespace qcli::client::json {
namespace {

// Reads the name with read_key, so an escaped name is decoded first. The first equal entry's
// position goes to `index`. On no match, every wire text is listed in table order, e.g. "unknown
// variant `X`, expected one of `A`, `B`".
bool match_variant(Cursor& cursor, std::span<const std::string_view> wire_texts,
                   std::size_t& index) {
  std::string_view text;
  if (!cursor.read_key(text)) return false;
  for (std::size_t i = 0; i < wire_texts.size(); ++i) {
    if (wire_texts[i] == text) {
      index = i;
      return true;
    }
  }
  std::string message = fmt::format("unknown variant `{}`, expected one of ", text);
  for (std::size_t i = 0; i < wire_texts.size(); ++i) {
    if (i > 0) message += ", ";
    fmt::format_to(std::back_inserter(message), "`{}`", wire_texts[i]);
  }
  return cursor.fail_here(message);
}

// After the opening brace: "Name" : null }
bool read_object_variant(Cursor& cursor, std::span<const std::string_view> wire_texts,
                         std::size_t& index) {
  // Only unit variants are accepted: the member's value must be the literal null. After it the
  // very next byte must be the closing brace, so a second member fails with kExpectedValue.
  const int b = cursor.peek();
  if (b == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
  if (b != '"') return cursor.fail_invalid_type("variant identifier");
  if (!match_variant(cursor, wire_texts, index) || !cursor.expect_colon()) return false;
  const int unit = cursor.peek();
  if (unit == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
  if (unit != 'n') return cursor.fail_invalid_type("unit");
  cursor.bump();
  if (!cursor.read_literal("ull")) return false;
  const int close = cursor.peek();
  if (close == '}') {
    cursor.bump();
    return true;
  }
  return cursor.fail_peeked(close == Cursor::kEnd ? kEofObject : kExpectedValue);
}

}  // namespace

// The first byte picks the form: a quote means the plain string form, a brace means the object
// form. Anything else fails, with the end-of-value message at the end of the text.
bool read_enum(Cursor& cursor, std::span<const std::string_view> wire_texts, std::size_t& index) {
  const int b = cursor.peek();
  if (b == '"') return match_variant(cursor, wire_texts, index);
  if (b == '{') {
    cursor.bump();
    return read_object_variant(cursor, wire_texts, index);
  }
  return cursor.fail_peeked(b == Cursor::kEnd ? kEofValue : kExpectedValue);
}

}  // namespace qcli::client::json
