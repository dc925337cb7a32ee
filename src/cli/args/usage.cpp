/*
 * Renders usage lines from a command's declared arguments. value_placeholder and write_usage_form
 * give one argument's form; full_usage and smart_usage string these forms together, and
 * arg_display returns one form without escapes.
 */
#include "cli/args/usage.h"

#include <algorithm>

#include "cli/args/styled_text.h"

namespace qcli::args {

namespace {

std::string value_placeholder(const Arg& arg, bool required) {
  // Required gives "<REGION>", optional gives "[REGION]", and a trailing list adds "...", as in
  // "[COMMAND]...".
  std::string out = required ? "<" : "[";
  out += arg.value_name;
  out += required ? ">" : "]";
  if (arg.form == ArgForm::TrailingList) out += "...";
  return out;
}

// "--region <REGION>", "--json", or a positional's placeholder.
void write_usage_form(StyledText& out, const Arg& arg, bool required) {
  if (arg.is_positional()) {
    out.plain(value_placeholder(arg, required));
    return;
  }
  std::string name = arg.long_name.empty() ? std::string("-") + arg.short_name
                                           : std::string("--") + std::string(arg.long_name);
  out.styled(Style::Literal, name);
  // An option's value placeholder always uses the required brackets.
  if (arg.takes_value()) out.plain(" ").plain(value_placeholder(arg, true));
}

bool needs_options_tag(const Command& command) {
  // "[OPTIONS]" appears only when some option is neither required nor the help flag.
  return std::ranges::any_of(
      command.args, [](const Arg& a) { return !a.is_positional() && !a.required && !a.is_help; });
}

}  // namespace

std::string arg_display(const Arg& arg) {
  StyledText out;
  write_usage_form(out, arg, true);
  return strip_escapes(out.str());
}

std::string full_usage(const Command& command) {
  StyledText out;
  out.styled(Style::Literal, command.usage_name);
  if (needs_options_tag(command)) out.plain(" [OPTIONS]");
  for (const Arg& arg : command.args) {
    // Required options come first, then every positional in declaration order, each with its own
    // brackets.
    if (arg.required && !arg.is_positional()) write_usage_form(out.plain(" "), arg, true);
  }
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) write_usage_form(out.plain(" "), arg, arg.required);
  }
  if (!command.subcommands.empty()) {
    out.plain(command.subcommand_required ? " <COMMAND>" : " [COMMAND]");
  }
  return std::move(out).take();
}

std::string smart_usage(const Command& command, const std::vector<bool>& used) {
  StyledText out;
  out.styled(Style::Literal, command.usage_name);
  for (const Arg& arg : command.args) {
    // Unlike full_usage, this puts required options and positionals in one pass, in declaration
    // order.
    if (arg.required) write_usage_form(out.plain(" "), arg, true);
  }
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const Arg& arg = command.args[i];
    // Indices past the end of `used` count as unused, and a used optional argument is shown with
    // required brackets.
    if (i < used.size() && used[i] && !arg.required) write_usage_form(out.plain(" "), arg, true);
  }
  // An optional subcommand is not shown here.
  if (command.subcommand_required) out.plain(" <COMMAND>");
  return std::move(out).take();
}

}  // namespace qcli::args
