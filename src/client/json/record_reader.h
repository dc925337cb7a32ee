#pragma once
// Records described by a table of fields, read in their object form ({"key": value, ...}) or their
// array form ([value, ...] in key order) by one routine for every record type.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/member_pointer.h"
#include "client/json/cursor.h"
#include "client/json/value_readers.h"

namespace qcli::client::json {

struct FieldShape {
  std::string_view key;
  bool required;
  bool (*read)(Cursor& cursor, void* record);
};

struct RecordShape {
  std::string_view name;  // as the messages name the record, e.g. ProjectModel
  std::span<const FieldShape> fields;
  std::uint32_t required_mask;
};

// Reads one record at the cursor into `record`, whose fields are still at their defaults.
bool read_record(Cursor& cursor, const RecordShape& shape, void* record);

namespace detail {

template <auto Member>
bool read_member(Cursor& cursor, void* record) {
  return read_value(cursor, static_cast<base::RecordOf<Member>*>(record)->*Member);
}

}  // namespace detail

// One table row: the key and the member it fills; optional members are the optional keys.
template <auto Member>
constexpr FieldShape field(std::string_view key) {
  return FieldShape{key, !base::kIsOptional<base::FieldOf<Member>>, &detail::read_member<Member>};
}

constexpr RecordShape record_shape(std::string_view name, std::span<const FieldShape> fields) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required) mask |= std::uint32_t{1} << i;
  }
  return RecordShape{name, fields, mask};
}

}  // namespace qcli::client::json
