/*
 * Reads a buffered Document into an HttpValidationError and fails on the first mismatch.
 * read_http_validation_error finds "detail", and read_detail maps its array through read_each with
 * read_validation_error. That reader takes loc, msg and type from an object or a three-element
 * array, then read_loc and read_text convert them. Every reader returns nothing rather than a
 * partial result.
 */
#include "client/errors/validation_error_reading.h"

#include <array>
#include <limits>
#include <string_view>

namespace qcli::client {
namespace {

using Detail = std::optional<std::vector<ValidationError>>;

const DocumentArray* as_array(const Document& d) {
  return std::get_if<DocumentArray>(&d.value);
}
const DocumentObject* as_object(const Document& d) {
  return std::get_if<DocumentObject>(&d.value);
}

std::optional<ValidationErrorLocInner> read_loc_inner(const Document& d) {
  if (const auto* text = std::get_if<std::string>(&d.value)) return ValidationErrorLocInner{*text};
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (const auto* u = std::get_if<std::uint64_t>(&d.value); u && *u <= std::uint64_t{kMax}) {
    return ValidationErrorLocInner{static_cast<std::int32_t>(*u)};
  }
  if (const auto* i = std::get_if<std::int64_t>(&d.value); i && *i >= kMin && *i <= kMax) {
    return ValidationErrorLocInner{static_cast<std::int32_t>(*i)};
  }
  return std::nullopt;
}

// Each item of an array read by `read`; nothing when `d` is no array or an item does not read.
template <class Item>
std::optional<std::vector<Item>> read_each(const Document& d,
                                           std::optional<Item> (*read)(const Document&)) {
  const auto* items = as_array(d);
  // An empty array reads as an empty list; a single item that does not read rejects the whole
  // array.
  if (items == nullptr) return std::nullopt;
  std::vector<Item> read_items;
  for (const auto& item : *items) {
    auto one = read(item);
    if (!one) return std::nullopt;
    read_items.push_back(std::move(*one));
  }
  return read_items;
}

std::optional<std::vector<ValidationErrorLocInner>> read_loc(const Document& d) {
  return read_each(d, read_loc_inner);
}

std::optional<std::string> read_text(const Document& d) {
  if (const auto* text = std::get_if<std::string>(&d.value)) return *text;
  return std::nullopt;
}

std::optional<ValidationError> read_validation_error_fields(const Document& loc,
                                                            const Document& msg,
                                                            const Document& type) {
  auto l = read_loc(loc);
  auto m = read_text(msg);
  auto t = read_text(type);
  if (!l || !m || !t) return std::nullopt;
  return ValidationError{std::move(*l), std::move(*m), std::move(*t)};
}

// The members named `names` of an object, each at most once; unnamed members are ignored.
template <std::size_t N>
std::optional<std::array<const Document*, N>> named_members(
    const DocumentObject& members, const std::array<std::string_view, N>& names) {
  // Each member is tested against every name. A second member with a name already found refuses
  // the whole object, and a name never seen stays null.
  std::array<const Document*, N> found{};
  for (const auto& member : members) {
    for (std::size_t i = 0; i < N; ++i) {
      if (member.key != names[i]) continue;
      if (found[i] != nullptr) return std::nullopt;
      found[i] = &member.value;
    }
  }
  return found;
}

std::optional<ValidationError> read_validation_error(const Document& d) {
  if (const auto* members = as_object(d)) {
    auto found = named_members<3>(*members, {"loc", "msg", "type"});
    // The object form needs all three fields present.
    if (!found || !(*found)[0] || !(*found)[1] || !(*found)[2]) return std::nullopt;
    return read_validation_error_fields(*(*found)[0], *(*found)[1], *(*found)[2]);
  }
  // The array form takes loc, msg and type by position.
  if (const auto* items = as_array(d); items && items->size() == 3) {
    return read_validation_error_fields((*items)[0], (*items)[1], (*items)[2]);
  }
  return std::nullopt;
}

// The value of "detail": null gives no list, an array a list of validation errors.
std::optional<Detail> read_detail(const Document& d) {
  // null gives a Detail with no list, unlike [] which gives an empty list.
  if (std::holds_alternative<std::nullptr_t>(d.value)) return Detail{};
  auto errors = read_each(d, read_validation_error);
  if (!errors) return std::nullopt;
  return Detail{std::move(*errors)};
}

}  // namespace

std::optional<HttpValidationError> read_http_validation_error(const Document& document) {
  std::optional<Detail> detail;
  if (const auto* members = as_object(document)) {
    auto found = named_members<1>(*members, {"detail"});
    if (!found) return std::nullopt;
    // An absent "detail" reads like null; a repeated one refuses the body.
    detail = (*found)[0] ? read_detail(*(*found)[0]) : Detail{};
  } else if (const auto* items = as_array(document); items && items->size() == 1) {
    detail = read_detail(items->front());
  }
  // Any other document, such as a string or an array of another length, leaves detail unset and so
  // reads as no validation error.
  if (!detail) return std::nullopt;
  return HttpValidationError{std::move(*detail)};
}

}  // namespace qcli::client
