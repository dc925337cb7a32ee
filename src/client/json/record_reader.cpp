// The one routine behind every record reader.

#include "client/json/record_reader.h"

#include <fmt/format.h>

namespace qcli::client::json {
namespace {

// A sentinel that no table index reaches.
constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Keys are a few bytes long: a plain loop beats a call to memcmp for each candidate.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Services send keys in declared order, so the key after the last one matched is tried first.
std::size_t find_field(const RecordShape& shape, std::string_view key, std::size_t likely) {
  const auto fields = shape.fields;
  // A key taken by the cursor's expected-key path is the table's own text.
  if (likely < fields.size() && key.data() == fields[likely].key.data()) return likely;
  // Fallback byte comparison over the whole table; if two rows share a key, the first one wins.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (same_key(fields[i].key, key)) return i;
  }
  return kNoField;
}

// Field index i owns bit 1 << i of the 32-bit masks. `likely` is the row after the last match, and
// its key is offered to next_member as the expected key.
bool read_object_form(Cursor& cursor, const RecordShape& shape, void* record) {
  cursor.bump();
  std::uint32_t seen = 0;
  std::size_t likely = 0;
  bool first = true;
  for (;;) {
    std::string_view key;
    const std::string_view expected =
        likely < shape.fields.size() ? shape.fields[likely].key : std::string_view();
    const Step step = cursor.next_member(first, key, expected);
    if (step == Step::Fault) return false;
    if (step == Step::Close) break;
    const std::size_t i = find_field(shape, key, likely);
    // Unknown keys are not an error, but their values are still checked for form by skip_value.
    if (i == kNoField) {
      if (!cursor.expect_colon() || !cursor.skip_value()) return false;
      continue;
    }
    const std::uint32_t bit = std::uint32_t{1} << i;
    // A key seen twice fails before its colon is read, naming the key as it arrived.
    if ((seen & bit) != 0) {
      const std::string message = fmt::format("duplicate field `{}`", key);
      cursor.peek();
      return cursor.fail_here(message);
    }
    seen |= bit;
    likely = i + 1;
    if (!cursor.expect_colon() || !shape.fields[i].read(cursor, record)) return false;
  }
  cursor.bump();
  // Required rows that never appeared. ctz picks the lowest index, so the first missing field in
  // table order is named. Example: mask 0b101 with seen 0b001 leaves 0b100, which names row 2.
  const std::uint32_t missing = shape.required_mask & ~seen;
  if (missing == 0) return true;
  const auto first_missing = static_cast<std::size_t>(__builtin_ctz(missing));
  return cursor.fail_here(fmt::format("missing field `{}`", shape.fields[first_missing].key));
}

// Every row, optional or not, needs an element, in table order. A short array fails with the count
// found, e.g. [1] for three rows gives "invalid length 1, expected struct … with 3 elements".
bool read_array_form(Cursor& cursor, const RecordShape& shape, void* record) {
  cursor.bump();
  bool first = true;
  const std::size_t count = shape.fields.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Step step = cursor.next_element(first);
    if (step == Step::Fault) return false;
    if (step == Step::Close) {
      cursor.bump();
      return cursor.fail_here(fmt::format("invalid length {}, expected struct {} with {} elements",
                                          i, shape.name, count));
    }
    if (!shape.fields[i].read(cursor, record)) return false;
  }
  return cursor.close_fixed_array();
}

}  // namespace

// The opening byte picks the form. Anything other than a brace, a bracket or the end fails with an
// invalid-type message that names the record.
bool read_record(Cursor& cursor, const RecordShape& shape, void* record) {
  const int b = cursor.peek();
  if (b == '{') return read_object_form(cursor, shape, record);
  if (b == '[') return read_array_form(cursor, shape, record);
  if (b == Cursor::kEnd) return cursor.fail_peeked(kEofValue);
  return cursor.fail_invalid_type(fmt::format("struct {}", shape.name));
}

}  // namespace qcli::client::json
