/*
 * Builds one command's help page. Each subcommand, positional and option becomes an entry holding
 * a styled name, the width of that name without styles, and a help text. render_help sorts the
 * entries into Commands, Arguments and Options, with flags counted among the options. Each section
 * then aligns its help texts in one column set by its own longest name.
 */
#include "cli/args/help.h"

#include <algorithm>
#include <vector>

#include "cli/args/styled_text.h"
#include "cli/args/usage.h"
#include "cli/args/value_parsers.h"

namespace qcli::args {

namespace {

constexpr std::string_view kIndent = "  ";
constexpr std::size_t kGap = 2;  // between the longest name and the help texts

struct Entry {
  StyledText name;
  std::size_t width = 0;  // of the name without styles
  std::string help;
};

std::string possible_values_suffix() {
  std::string out = "[possible values: ";
  // Lists every status filter name, comma-separated, from value 0 up to kStatusFilterCount
  // exclusive.
  for (int i = 0; i < kStatusFilterCount; ++i) {
    if (i != 0) out += ", ";
    out += status_filter_name(static_cast<StatusFilter>(i));
  }
  out += "]";
  return out;
}

std::string entry_help(const Arg& arg) {
  std::string help(arg.help);
  // An empty default means there is none, so no "[default: ]" is appended.
  if (!arg.default_value.empty()) {
    help += " [default: ";
    help += arg.default_value;
    help += "]";
  }
  if (arg.value_kind == ValueKind::StatusFilter) help += " " + possible_values_suffix();
  return help;
}

Entry subcommand_entry(const Command& sub) {
  Entry entry;
  entry.name.styled(Style::Literal, sub.name);
  entry.width = sub.name.size();
  entry.help = sub.about;
  return entry;
}

Entry positional_entry(const Arg& arg) {
  Entry entry;
  // A required positional named X shows as "<X>"; an optional trailing list shows as "[X]...".
  std::string shown = std::string(arg.required ? "<" : "[") + std::string(arg.value_name) +
                      (arg.required ? ">" : "]") + (arg.form == ArgForm::TrailingList ? "..." : "");
  entry.name.plain(shown);
  entry.width = shown.size();
  entry.help = entry_help(arg);
  return entry;
}

// "-s, --state <STATE>"; without a short name the long one keeps its column: "    --all".
Entry option_entry(const Arg& arg) {
  Entry entry;
  if (arg.short_name != 0) {
    entry.name.styled(Style::Literal, std::string("-") + arg.short_name);
    if (!arg.long_name.empty()) entry.name.plain(", ");
  } else {
    // Four spaces take the place of "-x, ", so long names without a short name line up with those
    // that have one.
    entry.name.plain("    ");
  }
  if (!arg.long_name.empty()) entry.name.styled(Style::Literal, "--" + std::string(arg.long_name));
  if (arg.takes_value()) entry.name.plain(" <").plain(arg.value_name).plain(">");
  // The width is measured with escape codes stripped, because styled parts may add them and they
  // take no room on screen.
  entry.width = strip_escapes(entry.name.str()).size();
  entry.help = entry_help(arg);
  return entry;
}

void write_section(StyledText& out, std::string_view heading, const std::vector<Entry>& entries) {
  if (entries.empty()) return;
  std::size_t longest = 0;
  for (const Entry& e : entries) longest = std::max(longest, e.width);
  // Two line feeds leave a blank line between the previous text and each heading.
  out.plain("\n\n").styled(Style::Header, std::string(heading) + ":");
  for (const Entry& e : entries) {
    out.plain("\n").plain(kIndent).append(e.name);
    // The padding is longest plus 2 minus this entry's width; with a longest name of 10 and an
    // entry of 6, that is 6 spaces, so every help text starts in column 12 after the indent.
    out.spaces(longest + kGap - e.width).plain(e.help);
  }
}

}  // namespace

std::string render_help(const Command& command) {
  std::vector<Entry> commands;
  std::vector<Entry> arguments;
  std::vector<Entry> options;
  for (const Command& sub : command.subcommands) commands.push_back(subcommand_entry(sub));
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) {
      arguments.push_back(positional_entry(arg));
    } else {
      options.push_back(option_entry(arg));
    }
  }
  StyledText out;
  out.plain(command.about).plain("\n\n");
  out.styled(Style::Header, "Usage:").plain(" ").plain(full_usage(command));
  write_section(out, "Commands", commands);
  write_section(out, "Arguments", arguments);
  write_section(out, "Options", options);
  out.plain("\n");
  return std::move(out).take();
}

}  // namespace qcli::args
