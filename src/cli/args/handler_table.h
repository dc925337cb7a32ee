#pragma once
// The table that maps each parsed command to its handler. A handler is found by the type of the
// record it takes, so a command record without a handler, a record with two, or a handler of a
// record that no command gives does not compile.

#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/args/records.h"

namespace qcli::args {

namespace dispatch_detail {

template <class T>
inline constexpr bool kIsVariant = false;
template <class... T>
inline constexpr bool kIsVariant<std::variant<T...>> = true;

// Whether `Record` is a leaf of the variant tree `Node`.
template <class Record, class Node>
inline constexpr bool kIsLeafOf = std::is_same_v<Record, Node>;
template <class Record, class... Alternatives>
inline constexpr bool kIsLeafOf<Record, std::variant<Alternatives...>> =
    (kIsLeafOf<Record, Alternatives> || ...);

}  // namespace dispatch_detail

// Calls `visit` with the record at the bottom of a `Commands` value (or of any nested variant).
template <class Value, class Visit>
decltype(auto) visit_record(Value&& value, Visit&& visit) {
  if constexpr (dispatch_detail::kIsVariant<std::remove_cvref_t<Value>>) {
    return std::visit(
        [&](auto&& inner) -> decltype(auto) {
          return visit_record(std::forward<decltype(inner)>(inner), visit);
        },
        std::forward<Value>(value));
  } else {
    return std::forward<Visit>(visit)(std::forward<Value>(value));
  }
}

template <class Result, class... Records>
class HandlerTable {
 public:
  // Which handler a command reaches, comparable with a handler's address.
  using AnyHandler = std::variant<Result (*)(Records)...>;

  constexpr explicit HandlerTable(Result (*... handlers)(Records)) : handlers_(handlers...) {
    static_assert((dispatch_detail::kIsLeafOf<Records, Commands> && ...),
                  "a handler takes a record that no command gives");
  }

  template <class Record>
  constexpr auto handler() const {
    static_assert((std::is_same_v<Record, Records> + ...) == 1,
                  "every command record needs exactly one handler");
    return std::get<Result (*)(Record)>(handlers_);
  }

  AnyHandler handler_for(const Commands& command) const {
    return visit_record(command, [this](const auto& record) {
      return AnyHandler(this->template handler<std::remove_cvref_t<decltype(record)>>());
    });
  }

  // Runs the handler of `command`'s record with it.
  Result dispatch(Commands command) const {
    return visit_record(std::move(command), [this](auto record) {
      return this->template handler<decltype(record)>()(std::move(record));
    });
  }

 private:
  std::tuple<Result (*)(Records)...> handlers_;
};

template <class Result, class... Records>
HandlerTable(Result (*... handlers)(Records)) -> HandlerTable<Result, Records...>;

}  // namespace qcli::args
