/*
 * Builds the command tree, names it after argv's first element, matches the remaining words, and
 * converts the match into a Cli record. Help requests, usage errors and conversion errors each
 * become a ParseFailure holding styled text. print sends that text to standard output for a help
 * request and to standard error otherwise, stripping escapes unless colour is wanted for that
 * descriptor.
 */
#include "cli/args/parse_command_line.h"

#include <span>

#include "cli/args/cli_command.h"
#include "cli/args/cli_from_parse_result.h"
#include "cli/args/colour_choice.h"
#include "cli/args/help.h"
#include "cli/args/parser.h"
#include "cli/args/program_name.h"
#include "cli/args/styled_text.h"
#include "cli/args/usage.h"
#include "cli/term/byte_stream.h"

namespace qcli::args {

namespace {

constexpr std::string_view kDefaultUsageName = "qcli";

ParseFailure failure_from(const ParseStop& stop) {
  if (const auto* help = std::get_if<HelpStop>(&stop)) {
    return ParseFailure(help->missing_subcommand ? ParseFailureKind::HelpOnMissingSubcommand
                                                 : ParseFailureKind::HelpRequest,
                        render_help(*help->command));
  }
  // ParseStop has only these two alternatives, so anything that is not a HelpStop is a UsageError.
  return ParseFailure(ParseFailureKind::UsageError, render_usage_error(std::get<UsageError>(stop)));
}

// Rendered against a tree of its own, as the parse that led here is over.
ParseFailure conversion_failure(const ConversionError& error) {
  Command tree = cli_command();
  // The usage line here therefore names the program "qcli" and shows the full usage, whatever
  // argv's first element was.
  finish_command_tree(tree, kDefaultUsageName);
  UsageError usage_error{
      .kind = UsageErrorKind::Plain, .detail = error.message, .usage = full_usage(tree)};
  return ParseFailure(ParseFailureKind::UsageError, render_usage_error(usage_error));
}

}  // namespace

std::string ParseFailure::plain_text() const {
  return strip_escapes(styled_text_);
}

CommandResult<void> ParseFailure::print() const {
  int fd = stream();
  if (colour_wanted_for_fd(fd)) return term::write_bytes(fd, styled_text_);
  return term::write_bytes(fd, plain_text());
}

std::expected<Cli, ParseFailure> parse_command_line(const std::vector<std::string>& argv) {
  Command tree = cli_command();
  // An empty vector, or a name usage_name_from_program rejects such as "/", falls back to "qcli".
  std::string_view program = argv.empty() ? std::string_view() : std::string_view(argv.front());
  finish_command_tree(tree, usage_name_from_program(program).value_or(kDefaultUsageName));
  std::span<const std::string> words(argv);
  if (!words.empty()) words = words.subspan(1);

  auto matched = parse_words(tree, words);
  if (!matched) return std::unexpected(failure_from(matched.error()));
  auto cli = cli_from_parse_result(tree, *matched);
  if (!cli) return std::unexpected(conversion_failure(cli.error()));
  return std::move(*cli);
}

}  // namespace qcli::args
