#pragma once
// Typed field values: text, i32, boolean, optional and list of any of them. Records and status
// enumerations add their own read_value overloads next to their types (found by argument lookup).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/json/cursor.h"

namespace qcli::client::json {

bool read_other_than_string(Cursor& cursor);

// Texts are most of a response, so their common case is inlined into every field reader.
inline bool read_value(Cursor& cursor, std::string& out) {
  if (cursor.peek() == '"') return cursor.read_string(out);
  return read_other_than_string(cursor);
}
bool read_value(Cursor& cursor, std::int32_t& out);
bool read_value(Cursor& cursor, bool& out);

template <class T>
bool read_value(Cursor& cursor, std::optional<T>& out) {
  if (cursor.peek() == 'n') {
    cursor.bump();
    out.reset();
    return cursor.read_literal("ull");
  }
  return read_value(cursor, out.emplace());
}

namespace detail {

inline constexpr std::size_t kEstimateAfter = 16;

// Guesses the length of a long list from the bytes its first elements took, sparing the copies of
// repeated regrowth (a page holds thousands of records).
template <class T>
void reserve_by_estimate(Cursor& cursor, std::vector<T>& out, std::size_t list_start) {
  const std::size_t bytes_per_element = (cursor.offset() - list_start) / out.size() + 1;
  const std::size_t expected = out.size() + cursor.remaining() / bytes_per_element + 1;
  if (expected <= out.capacity()) return;
  if (cursor.take_reservation((expected - out.capacity()) * sizeof(T))) out.reserve(expected);
}

}  // namespace detail

template <class T>
bool read_value(Cursor& cursor, std::vector<T>& out) {
  const int b = cursor.peek();
  if (b != '[') {
    if (b == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
    return cursor.fail_invalid_type("a sequence");
  }
  cursor.bump();
  const std::size_t list_start = cursor.offset();
  bool first = true;
  for (;;) {
    switch (cursor.next_element(first)) {
      case Step::Fault:
        return false;
      case Step::Close:
        cursor.bump();
        return true;
      case Step::Item:
        break;
    }
    // Most lists in a response are short; starting with room for a few saves the first regrowths.
    if (out.empty()) out.reserve(4);
    if (out.size() == detail::kEstimateAfter) detail::reserve_by_estimate(cursor, out, list_start);
    if (!read_value(cursor, out.emplace_back())) return false;
  }
}

}  // namespace qcli::client::json
