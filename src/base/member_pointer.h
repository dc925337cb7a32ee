#pragma once
// What a pointer to a data member names: its record and its field type. The tables that bind a
// text to a record field (the JSON readers, the command line) are built on these.

#include <optional>

namespace qcli::base {

// The record and the field type of a member pointer; empty for anything else.
template <class M>
struct MemberOf {};
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Field = T;
};

template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::Record;
template <auto Member>
using FieldOf = typename MemberOf<decltype(Member)>::Field;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

}  // namespace qcli::base
