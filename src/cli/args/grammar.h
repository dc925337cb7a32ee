#pragma once
// The declarative command-line grammar: commands with their arguments and subcommands. The tables
// in cli_command.cpp fill it; the parser, the help and the usage lines are driven by it alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::args {

enum class ArgForm : std::uint8_t {
  Positional,    // one word, filled in declaration order
  Option,        // takes one value
  Flag,          // takes no value
  TrailingList,  // a positional taking every remaining word
};

// How an argument's value text becomes a value.
enum class ValueKind : std::uint8_t { Text, Int32, StatusFilter, Price };

struct Arg {
  std::string_view id;  // key in the parse result and field name in the record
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

  Arg as_required() const;
  Arg with_default(std::string_view value) const;
  Arg parsed_as(ValueKind kind) const;
  Arg with_hyphen_values() const;

  bool is_positional() const {
    return form == ArgForm::Positional || form == ArgForm::TrailingList;
  }
  bool takes_value() const { return form == ArgForm::Option; }
};

Arg positional(std::string_view id, std::string_view value_name, std::string_view help);
Arg trailing_list(std::string_view id, std::string_view value_name, std::string_view help);
Arg option(std::string_view id, char short_name, std::string_view long_name,
           std::string_view value_name, std::string_view help);
Arg flag(std::string_view id, char short_name, std::string_view long_name, std::string_view help);

// The ids of one argument record's fields; declared for every record, accepted as-is.
struct ArgGroup {
  std::string_view id;
  std::vector<std::string_view> members;
};

struct Command {
  std::string_view name;
  std::string_view about;
  std::string usage_name;  // program name and command path, as shown in usage lines
  std::vector<Arg> args;
  std::vector<ArgGroup> groups;
  std::vector<Command> subcommands;
  bool subcommand_required = false;  // given alone, the command shows its help instead
  bool is_help_subcommand = false;   // the automatic `help` command

  const Arg* find_long(std::string_view long_name) const;
  const Arg* find_short(char short_name) const;
  const Command* find_subcommand(std::string_view name) const;
  bool has_positionals() const;
  bool has_help_flag() const;
};

// Adds what every tree gets besides its tables (-h/--help on each command, a `help` subcommand
// where there are subcommands) and names each command for usage lines.
void finish_command_tree(Command& root, std::string_view usage_name);

}  // namespace qcli::args
