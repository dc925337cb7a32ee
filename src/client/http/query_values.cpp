/*
 * Renders JSON values as compact query-parameter text through one recursive writer, and expands
 * list parameters into one name=value pair per element. append_compact dispatches on the value's
 * type. Arrays and objects go through append_sequence, whose element callback recurses back into
 * append_compact, and numbers go through append_number.
 */
#include "client/http/query_values.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "client/json/float_text.h"
#include "client/json/json_writer.h"

namespace qcli::client::http {
namespace {

using json::append_json_string;

void append_compact(std::string& out, const JsonValue& value);

template <class Items, class Element>
void append_sequence(std::string& out, char open, char close, const Items& items, Element element) {
  out += open;
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ',';
    first = false;
    element(item);
  }
  out += close;
}

void append_number(std::string& out, const JsonValue& value) {
  // Unsigned is tested first so that a value above the int64 range, such as 18446744073709551615,
  // is printed from uint64 rather than read as int64.
  if (value.is_number_unsigned()) {
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::int64_t>());
  } else if (double d = value.get<double>(); std::isfinite(d)) {
    json::append_float(out, d);
  } else {
    out += "null";  // JSON has no form for infinities and NaN
  }
}

void append_compact(std::string& out, const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float:
      append_number(out, value);
      return;
    case JsonValue::value_t::string:
      append_json_string(out, value.get_ref<const std::string&>());
      return;
    case JsonValue::value_t::array:
      append_sequence(out, '[', ']', value, [&](const JsonValue& v) { append_compact(out, v); });
      return;
    case JsonValue::value_t::object:
      append_sequence(out, '{', '}', value.items(), [&](const auto& member) {
        append_json_string(out, member.key());
        out += ':';
        append_compact(out, member.value());
      });
      return;
    // Null, and any type not listed above, is written as null.
    default:
      out += "null";
      return;
  }
}

// One pair per value, in order: {"open","filled"} under status_in gives status_in=open and
// status_in=filled, and no values gives no pairs.
QueryPairs pairs_named(std::string_view name, const std::vector<std::string>& values) {
  QueryPairs pairs;
  pairs.reserve(values.size());
  for (const auto& value : values) pairs.push_back({std::string(name), value});
  return pairs;
}

}  // namespace

std::string json_value_to_query_value(const JsonValue& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

// Writes the text as a JSON string literal, quotes and escapes included, the same form that a
// string value gets through json_value_to_query_value.
std::string json_string_to_query_value(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string sort_direction_to_query_value(models::SortDirection direction) {
  return json_string_to_query_value(models::sort_direction_text(direction));
}

QueryPairs status_in_query(const std::vector<std::string>& values) {
  return pairs_named("status_in", values);
}
QueryPairs order_type_in_query(const std::vector<std::string>& values) {
  return pairs_named("order_type_in", values);
}
QueryPairs bid_fid_in_query(const std::vector<std::string>& values) {
  return pairs_named("bid_fid_in", values);
}
QueryPairs reservation_fid_in_query(const std::vector<std::string>& values) {
  return pairs_named("reservation_fid_in", values);
}

}  // namespace qcli::client::http
