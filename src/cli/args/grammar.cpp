/*
 * Implements the lookups on a command's arguments and subcommands, and completes a tree built from
 * the table before it is used. finish_command_tree first adds the automatic entries and then
 * assigns usage names from the top down, each child getting its parent's name plus a space and its
 * own name. The lookups return pointers into the command's vectors, so a pointer stays valid only
 * while that vector is not grown.
 */
#include "cli/args/grammar.h"

#include <algorithm>

namespace qcli::args {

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
  help.args.push_back(Arg{.id = "subcommand",
                          .form = ArgForm::TrailingList,
                          .value_name = "COMMAND",
                          .help = kHelpSubcommandAbout});
  return help;
}

Arg help_flag() {
  return Arg{.id = "help",
             .form = ArgForm::Flag,
             .short_name = 'h',
             .long_name = "help",
             .help = "Print help",
             .is_help = true};
}

void add_automatic_entries(Command& command) {
  // Children are handled before their parent, so the `help` subcommand added to the parent below
  // is never walked into.
  for (Command& sub : command.subcommands) add_automatic_entries(sub);
  if (command.is_help_subcommand) return;
  command.args.push_back(help_flag());
  // Only commands that have subcommands get `help`, and it goes after the table's own subcommands,
  // so it is listed and searched last.
  if (!command.subcommands.empty()) command.subcommands.push_back(help_subcommand());
}

void set_usage_names(Command& command, std::string usage_name) {
  for (Command& sub : command.subcommands) {
    std::string sub_name = usage_name;
    sub_name += ' ';
    sub_name += sub.name;
    // For example, usage name "app" with subcommand "x" and its subcommand "y" gives "app x y".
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
