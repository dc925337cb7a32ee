/*
 * Turns a UsageError into styled text in a fixed order: the "error:" label and the message, then
 * the tips, the usage line, and either the help hint or a bare line feed. write_message picks the
 * sentence by kind, filling in the refused word, the argument's display form or the parser's
 * reason. write_tip does the same for each tip kind.
 */
#include "cli/args/usage_error.h"

#include "cli/args/styled_text.h"

namespace qcli::args {

namespace {

constexpr std::string_view kIndent = "  ";

// For {"open", "running"} this appends a new line and then "  [possible values: open, running]";
// an empty list adds nothing.
void write_possible_values(StyledText& out, const std::vector<std::string>& values) {
  if (values.empty()) return;
  out.plain("\n").plain(kIndent).plain("[possible values: ");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out.plain(", ");
    out.styled(Style::Valid, values[i]);
  }
  out.plain("]");
}

void write_invalid_value(StyledText& out, const UsageError& e) {
  // An empty word reads as a value that was never supplied.
  if (e.word.empty()) {
    out.plain("a value is required for '").styled(Style::Literal, e.arg);
    out.plain("' but none was supplied");
  } else {
    out.plain("invalid value '").styled(Style::Invalid, e.word).plain("' for '");
    out.styled(Style::Literal, e.arg).plain("'");
  }
  // The possible values follow in either case.
  write_possible_values(out, e.items);
}

void write_message(StyledText& out, const UsageError& e) {
  switch (e.kind) {
    case UsageErrorKind::UnexpectedArgument:
      out.plain("unexpected argument '").styled(Style::Invalid, e.word).plain("' found");
      return;
    case UsageErrorKind::UnrecognizedSubcommand:
      out.plain("unrecognized subcommand '").styled(Style::Invalid, e.word).plain("'");
      return;
    case UsageErrorKind::InvalidValue:
      write_invalid_value(out, e);
      return;
    case UsageErrorKind::ValueValidation:
      out.plain("invalid value '").styled(Style::Invalid, e.word).plain("' for '");
      out.styled(Style::Literal, e.arg).plain("': ").plain(e.detail);
      return;
    case UsageErrorKind::MissingRequired:
      out.plain("the following required arguments were not provided:");
      // Each missing argument goes on its own indented line.
      for (const std::string& item : e.items)
        out.plain("\n").plain(kIndent).styled(Style::Valid, item);
      return;
    case UsageErrorKind::UsedMultipleTimes:
      out.plain("the argument '").styled(Style::Invalid, e.arg);
      out.plain("' cannot be used multiple times");
      return;
    case UsageErrorKind::UnexpectedFlagValue:
      out.plain("unexpected value '").styled(Style::Invalid, e.word).plain("' for '");
      out.styled(Style::Literal, e.arg).plain("' found; no more were expected");
      return;
    case UsageErrorKind::UnnecessaryDoubleDash:
      // For this kind the refused word shown is "--"; `word` is not used.
      out.plain("unexpected argument '").styled(Style::Invalid, "--").plain("' found");
      return;
    case UsageErrorKind::Plain:
      out.plain(e.detail);
      return;
  }
}

// e.g. ("argument", "--", "region") writes "a similar argument exists: '--region'".
void write_similar(StyledText& out, std::string_view what, std::string_view prefix,
                   std::string_view name) {
  out.plain("a similar ").plain(what).plain(" exists: '");
  std::string shown(prefix);
  shown += name;
  out.styled(Style::Valid, shown).plain("'");
}

void write_tip(StyledText& out, const Tip& tip) {
  out.plain("\n").plain(kIndent).styled(Style::Valid, "tip:").plain(" ");
  switch (tip.kind) {
    case TipKind::SimilarArgument:
      write_similar(out, "argument", "--", tip.text);
      return;
    case TipKind::SimilarSubcommand:
      write_similar(out, "subcommand", "", tip.text);
      return;
    case TipKind::SimilarValue:
      write_similar(out, "value", "", tip.text);
      return;
    case TipKind::PassAsValue:
      out.plain("to pass '").styled(Style::Invalid, tip.text).plain("' as a value, use '");
      // For a refused "-x" this suggests "-- -x".
      out.styled(Style::Valid, "-- " + tip.text).plain("'");
      return;
    case TipKind::RemoveDoubleDash:
      out.plain("subcommand '")
          .styled(Style::Valid, tip.text)
          .plain("' exists; to use it, remove the '");
      out.styled(Style::Invalid, "--").plain("' before it");
      return;
  }
}

}  // namespace

std::string render_usage_error(const UsageError& error) {
  StyledText out;
  out.styled(Style::Error, "error:").plain(" ");
  write_message(out, error);
  if (!error.tips.empty()) {
    // Together with the line feed that each tip begins with, this leaves a blank line before the
    // first tip.
    out.plain("\n");
    for (const Tip& tip : error.tips) write_tip(out, tip);
  }
  if (!error.usage.empty()) {
    // The usage follows a blank line, after the message or after the last tip.
    out.plain("\n\n").styled(Style::Header, "Usage:").plain(" ").plain(error.usage);
  }
  // Both branches end the text with a line feed.
  if (error.help_hint) {
    out.plain("\n\nFor more information, try '").styled(Style::Literal, "--help").plain("'.\n");
  } else {
    out.plain("\n");
  }
  return std::move(out).take();
}

}  // namespace qcli::args
