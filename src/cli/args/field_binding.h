#pragma once
// The arguments of the command table, each bound to the record field it fills. The field's type
// decides what the argument may be: a flag fills a bool, a trailing list a list of texts, a
// positional a text, an option a text, i32, price (f64) or `StatusFilter`, whose parser it then
// uses; an option on a field that is not optional is required unless it has a default. An
// argument that does not fit its field does not compile.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/member_pointer.h"
#include "cli/args/grammar.h"

namespace qcli::args {

namespace binding {

using base::FieldOf;
using base::MemberOf;
using base::RecordOf;

template <class T>
struct Unoptional {
  using Type = T;
  static constexpr bool kOptional = false;
};
template <class T>
struct Unoptional<std::optional<T>> {
  using Type = T;
  static constexpr bool kOptional = true;
};

// The value parser of each type an option can fill.
template <class T>
inline constexpr bool kHasValueKind = false;
template <class T>
inline constexpr ValueKind kValueKind = ValueKind::Text;
template <>
inline constexpr bool kHasValueKind<std::string> = true;
template <>
inline constexpr bool kHasValueKind<std::int32_t> = true;
template <>
inline constexpr ValueKind kValueKind<std::int32_t> = ValueKind::Int32;
template <>
inline constexpr bool kHasValueKind<double> = true;
template <>
inline constexpr ValueKind kValueKind<double> = ValueKind::Price;
template <>
inline constexpr bool kHasValueKind<StatusFilter> = true;
template <>
inline constexpr ValueKind kValueKind<StatusFilter> = ValueKind::StatusFilter;

template <class M>
using FieldValue = typename Unoptional<typename MemberOf<M>::Field>::Type;

// What each form of argument accepts, as the type of its member pointer.
template <class M>
concept FlagMember = std::same_as < typename MemberOf<M>::Field,
bool > ;
template <class M>
concept ListMember = std::same_as<typename MemberOf<M>::Field, std::vector<std::string>>;
template <class M>
concept TextMember = std::same_as<FieldValue<M>, std::string>;
template <class M>
concept OptionMember = kHasValueKind<FieldValue<M>>;

// Whether the field has no value to hold when its argument is not given.
template <auto Member>
inline constexpr bool kNeedsValue = !Unoptional<FieldOf<Member>>::kOptional;

// A field without a value: fine for optionals (absent) and lists (empty), an error otherwise.
inline bool store(const ArgValue* value, std::vector<std::string>& field) {
  if (value == nullptr) return true;
  const auto* words = std::get_if<std::vector<std::string>>(value);
  if (words != nullptr) field = *words;
  return words != nullptr;
}

template <class T>
bool store(const ArgValue* value, std::optional<T>& field) {
  if (value == nullptr) return true;
  const T* typed = std::get_if<T>(value);
  if (typed != nullptr) field = *typed;
  return typed != nullptr;
}

template <class T>
bool store(const ArgValue* value, T& field) {
  const T* typed = value == nullptr ? nullptr : std::get_if<T>(value);
  if (typed != nullptr) field = *typed;
  return typed != nullptr;
}

template <auto Member>
bool store_member(const ArgValue* value, void* record) {
  return store(value, static_cast<RecordOf<Member>*>(record)->*Member);
}

// The key of an argument in the parse result, which is its field's name: the long name or the
// value name, lower case, with "-" as "_" ("dry-run" and "BID_NAME" give dry_run and bid_name).
std::string field_id(std::string_view name);

}  // namespace binding

// An argument of `Record`'s command; only arguments of the same record fill one command.
template <class Record>
struct BoundArg {
  Arg arg;

  BoundArg with_default(std::string_view value) && {
    arg.default_value = value;
    arg.required = false;
    return std::move(*this);
  }
  BoundArg with_hyphen_values() && {
    arg.hyphen_values = true;
    return std::move(*this);
  }
  // An i32 option that only takes a count of at least 1.
  BoundArg counting() && {
    arg.value_kind = ValueKind::Count;
    return std::move(*this);
  }
};

namespace binding {

// `arg` with its key (`name` as a field name) and the member it fills.
template <auto Member>
BoundArg<RecordOf<Member>> bound(std::string_view name, Arg arg) {
  arg.id = field_id(name);
  arg.store = &store_member<Member>;
  return {std::move(arg)};
}

}  // namespace binding

template <binding::FlagMember auto Member>
BoundArg<binding::RecordOf<Member>> flag(char short_name, std::string_view long_name,
                                         std::string_view help) {
  return binding::bound<Member>(
      long_name,
      {.form = ArgForm::Flag, .short_name = short_name, .long_name = long_name, .help = help});
}

template <binding::OptionMember auto Member>
BoundArg<binding::RecordOf<Member>> option(char short_name, std::string_view long_name,
                                           std::string_view value_name, std::string_view help) {
  return binding::bound<Member>(
      long_name, {.form = ArgForm::Option,
                  .short_name = short_name,
                  .long_name = long_name,
                  .value_name = value_name,
                  .help = help,
                  .required = binding::kNeedsValue<Member>,
                  .value_kind = binding::kValueKind<binding::FieldValue<decltype(Member)>>});
}

template <binding::TextMember auto Member>
BoundArg<binding::RecordOf<Member>> positional(std::string_view value_name, std::string_view help) {
  return binding::bound<Member>(value_name, {.form = ArgForm::Positional,
                                             .value_name = value_name,
                                             .help = help,
                                             .required = binding::kNeedsValue<Member>});
}

template <binding::ListMember auto Member>
BoundArg<binding::RecordOf<Member>> trailing_list(std::string_view value_name,
                                                  std::string_view help) {
  return binding::bound<Member>(
      value_name, {.form = ArgForm::TrailingList, .value_name = value_name, .help = help});
}

}  // namespace qcli::args
