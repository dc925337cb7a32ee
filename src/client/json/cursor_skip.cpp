// Reading past a value that no record asked for. Such values may nest to any depth, so the open
// arrays and objects are kept on an explicit stack instead of the call stack.

#include "client/json/cursor.h"

namespace qcli::client::json {
namespace {

char closer_of(char frame) {
  return frame == '[' ? ']' : '}';
}
std::string_view eof_inside(char frame) {
  return frame == '[' ? kEofList : kEofObject;
}
std::string_view bad_separator(char frame) {
  return frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`";
}

}  // namespace

bool Cursor::skip_value() {
  frames_.clear();
  for (;;) {
    // A value is due here.
    const int b = peek();
    switch (b) {
      case kEnd:
        return fail_peeked(kEofValue);
      case 'n':
        bump();
        if (!read_literal("ull")) return false;
        break;
      case 't':
        bump();
        if (!read_literal("rue")) return false;
        break;
      case 'f':
        bump();
        if (!read_literal("alse")) return false;
        break;
      case '"':
        if (!skip_string()) return false;
        break;
      case '[':
      case '{': {
        const char frame = static_cast<char>(b);
        bump();
        const int next = peek();
        if (next == closer_of(frame)) {
          bump();
          break;
        }
        if (next == kEnd) return fail_peeked(eof_inside(frame));
        frames_.push_back(frame);
        if (frame == '{' && !skip_key_and_colon()) return false;
        continue;
      }
      default:
        if (b != '-' && (b < '0' || b > '9')) return fail_peeked(kExpectedValue);
        if (!scan_number(nullptr)) return false;
        break;
    }
    // A value ended: close finished containers, or take the comma before the next value.
    for (;;) {
      if (frames_.empty()) return true;
      const char frame = frames_.back();
      const int c = peek();
      if (c == closer_of(frame)) {
        bump();
        frames_.pop_back();
        continue;
      }
      if (c == kEnd) return fail_peeked(eof_inside(frame));
      if (c != ',') return fail_peeked(bad_separator(frame));
      bump();
      if (peek() == closer_of(frame)) return fail_peeked(kTrailingComma);
      if (frame == '{' && !skip_key_and_colon()) return false;
      break;
    }
  }
}

bool Cursor::skip_key_and_colon() {
  const int b = peek();
  if (b == kEnd) return fail_peeked(kEofObject);
  if (b != '"') return fail_peeked("key must be a string");
  return skip_string() && expect_colon();
}

}  // namespace qcli::client::json
