#pragma once
// Compact JSON as the service receives it. Strings: quote, backslash and control bytes escaped,
// every other byte (the solidus, DEL and non-ASCII text included) written unchanged. Records: from
// a table of their members in key order, like the readers', an absent optional member left out
// rather than sent as null.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/member_pointer.h"

namespace qcli::client::json {

void append_json_string(std::string& out, std::string_view text);

inline void append_json_value(std::string& out, const std::string& text) {
  append_json_string(out, text);
}
inline void append_json_value(std::string& out, std::int32_t number) {
  out += std::to_string(number);
}
inline void append_json_value(std::string& out, const std::vector<std::string>& items) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, items[i]);
  }
  out.push_back(']');
}

// One member of a record's table: its key, and how its value is written (false, nothing written,
// for an absent optional member).
template <class Record>
struct MemberWriter {
  std::string_view key;
  bool (*append)(std::string& out, const Record& record);
};

template <auto Member>
constexpr MemberWriter<base::RecordOf<Member>> member(std::string_view key) {
  return {key, [](std::string& out, const base::RecordOf<Member>& record) {
            const auto& value = record.*Member;
            if constexpr (base::kIsOptional<base::FieldOf<Member>>) {
              if (!value) return false;
              append_json_value(out, *value);
            } else {
              append_json_value(out, value);
            }
            return true;
          }};
}

// `record` as an object of the members in `table`, in table order.
template <class Record>
void append_json_object(std::string& out, const Record& record,
                        std::span<const MemberWriter<Record>> table) {
  out.push_back('{');
  bool first = true;
  for (const MemberWriter<Record>& entry : table) {
    const std::size_t mark = out.size();
    if (!first) out.push_back(',');
    out.push_back('"');
    out += entry.key;
    out += "\":";
    if (entry.append(out, record)) {
      first = false;
    } else {
      out.resize(mark);  // an absent member leaves no key behind
    }
  }
  out.push_back('}');
}

}  // namespace qcli::client::json
