#pragma once
// The declarative command-line grammar: commands with their arguments and subcommands, each
// argument bound to the field it fills and each command to its place in `Commands`. The table in
// cli_command.cpp fills it; the parser, the help, the usage lines and the conversion into records
// are driven by it alone.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/conversion_error.h"
#include "cli/args/matched_args.h"
#include "cli/args/records.h"

namespace qcli::args {

enum class ArgForm : std::uint8_t {
  Positional,    // one word, filled in declaration order
  Option,        // takes one value
  Flag,          // takes no value
  TrailingList,  // a positional taking every remaining word
};

// How an argument's value text becomes a value.
// Count: a 32-bit integer of at least 1. Price: a finite amount of at least 0 (see
// value_parsers.h).
enum class ValueKind : std::uint8_t { Text, Int32, Count, StatusFilter, Price };

struct Arg {
  std::string id;  // key in the parse result: the name of the field it fills
  ArgForm form = ArgForm::Flag;
  char short_name = 0;  // 0: none
  std::string_view long_name;
  std::string_view value_name;
  std::string_view help;
  bool required = false;
  std::string_view default_value;  // empty: none
  ValueKind value_kind = ValueKind::Text;
  bool hyphen_values = false;  // accepts words beginning with "-" as values
  bool is_help = false;        // the automatic -h/--help
  // Copies the argument's parsed value (null: not given) into its field of `record`; false when
  // the field needs a value and there is none of its type. Null for -h/--help, which fills none.
  bool (*store)(const ArgValue* value, void* record) = nullptr;

  bool is_positional() const {
    return form == ArgForm::Positional || form == ArgForm::TrailingList;
  }
  bool takes_value() const { return form == ArgForm::Option; }
};

struct Command;

using CommandsResult = std::expected<Commands, ConversionError>;

struct Command {
  std::string_view name;
  std::string_view about;
  std::string usage_name;  // program name and command path, as shown in usage lines
  std::vector<Arg> args;
  std::vector<Command> subcommands;
  bool subcommand_required = false;  // given alone, the command shows its help instead
  bool is_help_subcommand = false;   // the automatic `help` command
  // The command's own parse result as its place in `Commands`: a leaf's record, or a group's
  // chosen subcommand. Null on the root and on `help`, which name no command.
  CommandsResult (*to_commands)(const Command& self, const MatchedArgs& matched) = nullptr;

  const Arg* find_long(std::string_view long_name) const;
  const Arg* find_short(char short_name) const;
  const Command* find_subcommand(std::string_view name) const;
  bool has_positionals() const;
  bool has_help_flag() const;
};

// Adds what every tree gets besides its table (-h/--help on each command, a `help` subcommand
// where there are subcommands) and names each command for usage lines.
void finish_command_tree(Command& root, std::string_view usage_name);

}  // namespace qcli::args
