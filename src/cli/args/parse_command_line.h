#pragma once
// Turns an argument vector (first element: the program name) into a `Cli`, or a parse failure that
// carries its rendered help or usage-error text.

#include <expected>
#include <string>
#include <vector>

#include "cli/args/records.h"
#include "cli/util/command_error.h"

namespace qcli::args {

enum class ParseFailureKind {
  HelpRequest,              // -h, --help, or a `help` subcommand: standard output, status 0
  HelpOnMissingSubcommand,  // `instance` or `k8s` alone: standard error, status 2
  UsageError,               // standard error, status 2
};

class ParseFailure {
 public:
  ParseFailure(ParseFailureKind kind, std::string styled_text)
      : kind_(kind), styled_text_(std::move(styled_text)) {}

  ParseFailureKind kind() const { return kind_; }
  // 1 for a help request, 2 otherwise.
  int stream() const { return kind_ == ParseFailureKind::HelpRequest ? 1 : 2; }
  // The text with its ANSI style sequences, as written when colour is on.
  const std::string& styled_text() const { return styled_text_; }
  // The same text with every escape sequence removed.
  std::string plain_text() const;
  // Writes the text to its stream, coloured or not by the environment and the stream; the write's
  // failure as a command error naming the stream.
  CommandResult<void> print() const;

 private:
  ParseFailureKind kind_;
  std::string styled_text_;
};

std::expected<Cli, ParseFailure> parse_command_line(const std::vector<std::string>& argv);

}  // namespace qcli::args
