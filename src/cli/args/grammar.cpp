#include "cli/args/grammar.h"

#include <algorithm>

namespace qcli::args {

Arg Arg::as_required() const {
  Arg copy = *this;
  copy.required = true;
  return copy;
}

Arg Arg::with_default(std::string_view value) const {
  Arg copy = *this;
  copy.default_value = value;
  return copy;
}

Arg Arg::parsed_as(ValueKind kind) const {
  Arg copy = *this;
  copy.value_kind = kind;
  return copy;
}

Arg Arg::with_hyphen_values() const {
  Arg copy = *this;
  copy.hyphen_values = true;
  return copy;
}

Arg positional(std::string_view id, std::string_view value_name, std::string_view help) {
  return Arg{.id = id, .form = ArgForm::Positional, .value_name = value_name, .help = help};
}

Arg trailing_list(std::string_view id, std::string_view value_name, std::string_view help) {
  return Arg{.id = id, .form = ArgForm::TrailingList, .value_name = value_name, .help = help};
}

Arg option(std::string_view id, char short_name, std::string_view long_name,
           std::string_view value_name, std::string_view help) {
  return Arg{.id = id,
             .form = ArgForm::Option,
             .short_name = short_name,
             .long_name = long_name,
             .value_name = value_name,
             .help = help};
}

Arg flag(std::string_view id, char short_name, std::string_view long_name, std::string_view help) {
  return Arg{.id = id,
             .form = ArgForm::Flag,
             .short_name = short_name,
             .long_name = long_name,
             .help = help};
}

const Arg* Command::find_long(std::string_view long_name) const {
  auto it = std::ranges::find_if(
      args, [&](const Arg& a) { return !a.long_name.empty() && a.long_name == long_name; });
  return it == args.end() ? nullptr : &*it;
}

const Arg* Command::find_short(char short_name) const {
  auto it = std::ranges::find_if(
      args, [&](const Arg& a) { return a.short_name != 0 && a.short_name == short_name; });
  return it == args.end() ? nullptr : &*it;
}

const Command* Command::find_subcommand(std::string_view sub_name) const {
  auto it = std::ranges::find_if(subcommands, [&](const Command& c) { return c.name == sub_name; });
  return it == subcommands.end() ? nullptr : &*it;
}

bool Command::has_positionals() const {
  return std::ranges::any_of(args, [](const Arg& a) { return a.is_positional(); });
}

bool Command::has_help_flag() const {
  return std::ranges::any_of(args, [](const Arg& a) { return a.is_help; });
}

namespace {

constexpr std::string_view kHelpSubcommandAbout = "Print help for the subcommand(s)";

Command help_subcommand() {
  Command help{.name = "help", .about = kHelpSubcommandAbout, .is_help_subcommand = true};
  help.args.push_back(trailing_list("subcommand", "COMMAND", kHelpSubcommandAbout));
  return help;
}

Arg help_flag() {
  Arg help = flag("help", 'h', "help", "Print help");
  help.is_help = true;
  return help;
}

void add_automatic_entries(Command& command) {
  for (Command& sub : command.subcommands) add_automatic_entries(sub);
  if (command.is_help_subcommand) return;
  command.args.push_back(help_flag());
  if (!command.subcommands.empty()) command.subcommands.push_back(help_subcommand());
}

void set_usage_names(Command& command, std::string usage_name) {
  for (Command& sub : command.subcommands) {
    std::string sub_name = usage_name;
    sub_name += ' ';
    sub_name += sub.name;
    set_usage_names(sub, std::move(sub_name));
  }
  command.usage_name = std::move(usage_name);
}

}  // namespace

void finish_command_tree(Command& root, std::string_view usage_name) {
  add_automatic_entries(root);
  set_usage_names(root, std::string(usage_name));
}

}  // namespace qcli::args
