/*
 * Appends diagnostic text for each part of a client error to a caller's string. json_value_debug
 * walks a JsonValue recursively, and the typed validation renderings nest one inside the other
 * down to each location element. list_debug gives every list the same bracketed, comma-separated
 * shape.
 */
#include "client/errors/error_rendering.h"

#include <iterator>

#include <fmt/format.h>

#include "base/quoted.h"
#include "client/json/float_text.h"

namespace qcli::client {
namespace {

// Writes "[a, b]" with `element` rendering each item; an empty list gives "[]".
template <class List, class Element>
void list_debug(std::string& out, const List& list, Element element) {
  out += '[';
  bool first = true;
  for (const auto& item : list) {
    if (!first) out += ", ";
    first = false;
    element(out, item);
  }
  out += ']';
}

void number_debug(std::string& out, const JsonValue& value) {
  out += "Number(";
  // Unsigned is tested first because nlohmann's is_number_integer is also true for unsigned
  // values; a negative integer then reaches the int64 branch, and anything else is a float.
  if (value.is_number_unsigned()) {
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    fmt::format_to(std::back_inserter(out), "{}", value.get<std::int64_t>());
  } else {
    json::append_float(out, value.get<double>());
  }
  out += ')';
}

// Members come out in the JsonValue's key order, so the same object always gives the same text; an
// empty one gives "Object {}".
void object_debug(std::string& out, const JsonValue& value) {
  out += "Object {";
  bool first = true;
  for (const auto& [key, member] : value.items()) {
    if (!first) out += ", ";
    first = false;
    base::append_quoted(out, key);
    out += ": ";
    json_value_debug(out, member);
  }
  out += '}';
}

}  // namespace

void json_value_debug(std::string& out, const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null:
      out += "Null";
      return;
    case JsonValue::value_t::boolean:
      out += value.get<bool>() ? "Bool(true)" : "Bool(false)";
      return;
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float:
      number_debug(out, value);
      return;
    case JsonValue::value_t::string:
      out += "String(";
      base::append_quoted(out, value.get_ref<const std::string&>());
      out += ')';
      return;
    case JsonValue::value_t::array:
      out += "Array ";
      // Iterating an array JsonValue yields its elements, so each one is rendered by this same
      // function.
      list_debug(out, value, json_value_debug);
      return;
    case JsonValue::value_t::object:
      object_debug(out, value);
      return;
    default:
      // A binary or discarded value cannot come from a JSON text.
      out += "Null";
      return;
  }
}

void validation_error_loc_inner_debug(std::string& out, const ValidationErrorLocInner& inner) {
  if (const auto* text = std::get_if<std::string>(&inner.value)) {
    out += "String(";
    base::append_quoted(out, *text);
    out += ')';
  } else {
    fmt::format_to(std::back_inserter(out), "Integer({})", std::get<std::int32_t>(inner.value));
  }
}

void validation_error_debug(std::string& out, const ValidationError& error) {
  out += "ValidationError { loc: ";
  list_debug(out, error.loc, validation_error_loc_inner_debug);
  out += ", msg: ";
  base::append_quoted(out, error.msg);
  out += ", type: ";
  base::append_quoted(out, error.type);
  out += " }";
}

void http_validation_error_debug(std::string& out, const HttpValidationError& error) {
  out += "HttpValidationError { detail: ";
  // An absent list renders as None, an empty one as Some([]).
  if (error.detail) {
    out += "Some(";
    list_debug(out, *error.detail, validation_error_debug);
    out += ')';
  } else {
    out += "None";
  }
  out += " }";
}

void status422_error_debug(std::string& out, const Status422& entity) {
  out += "Status422(";
  http_validation_error_debug(out, entity.value);
  out += ')';
}

void unknown_value_error_debug(std::string& out, const UnknownValue& entity) {
  out += "UnknownValue(";
  json_value_debug(out, entity.value);
  out += ')';
}

void decode_error_debug(std::string& out, const json::ReadError& error) {
  out += "Decode(Error(";
  base::append_quoted(out, error.message);
  // The closing "))" ends both Decode( and Error(, giving for example Decode(Error("bad", line: 3,
  // column: 7)).
  fmt::format_to(std::back_inserter(out), ", line: {}, column: {}))", error.line, error.column);
}

}  // namespace qcli::client
