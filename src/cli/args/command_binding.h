#pragma once
// The commands of the command table, each bound to its argument record and to that record's
// place in `Commands`. A command whose arguments fill another record, or a record placed in a
// variant that does not hold it, does not compile.

#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/try.h"
#include "cli/args/cli_from_parse_result.h"
#include "cli/args/field_binding.h"
#include "cli/args/grammar.h"

namespace qcli::args {

// A command whose arguments fill `Record`, not yet placed in `Commands`.
template <class Record>
struct Leaf {
  Command command;
};

template <class Record>
Leaf<Record> leaf(std::string_view name, std::string_view about,
                  std::initializer_list<BoundArg<Record>> args) {
  Leaf<Record> made{Command{.name = name, .about = about}};
  for (const BoundArg<Record>& bound : args) made.command.args.push_back(bound.arg);
  return made;
}

template <class Record, class Variant>
inline constexpr bool kHoldsOnce = false;
template <class Record, class... Alternatives>
inline constexpr bool kHoldsOnce<Record, std::variant<Alternatives...>> =
    (std::is_same_v<Record, Alternatives> + ...) == 1;

// `record` as a `Commands` value: directly when `Place` is `Commands`, else inside `Place`.
template <class Place, class Record>
Commands placed(Record record) {
  static_assert(kHoldsOnce<Record, Place>, "the command's group does not hold its record");
  if constexpr (std::is_same_v<Place, Commands>) {
    return Commands(std::in_place_type<Record>, std::move(record));
  } else {
    return Commands(std::in_place_type<Place>,
                    Place(std::in_place_type<Record>, std::move(record)));
  }
}

template <class Record, class Place>
CommandsResult record_to_commands(const Command& self, const MatchedArgs& matched) {
  Record record;
  QCLI_TRY(store_fields(self, matched, &record));
  return placed<Place>(std::move(record));
}

// `leaf` as a subcommand whose record goes into `Place`.
template <class Place, class Record>
Command placed_in(Leaf<Record> leaf) {
  leaf.command.to_commands = &record_to_commands<Record, Place>;
  return std::move(leaf.command);
}

// A command that needs one of its subcommands, whose records `Place` holds.
template <class Place, class... Records>
Command group(std::string_view name, std::string_view about, Leaf<Records>... leaves) {
  Command command{.name = name,
                  .about = about,
                  .subcommand_required = true,
                  .to_commands = &subcommand_to_commands};
  (command.subcommands.push_back(placed_in<Place>(std::move(leaves))), ...);
  return command;
}

}  // namespace qcli::args
