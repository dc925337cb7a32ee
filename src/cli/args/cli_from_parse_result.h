#pragma once
// Conversion of the parser's generic result into the command-line records.

#include <expected>
#include <string>

#include "cli/args/matched_args.h"
#include "cli/args/records.h"

namespace qcli::args {

enum class ConversionErrorKind {
  MissingRequiredArgument,
  MissingSubcommand,
  UnrecognizedSubcommand
};

struct ConversionError {
  ConversionErrorKind kind;
  std::string message;
};

std::expected<Cli, ConversionError> cli_from_parse_result(const MatchedArgs& root);
// For both `ssh` and `instance ssh`.
std::expected<SshArgs, ConversionError> ssh_args_from_parse_result(const MatchedArgs& matched);

}  // namespace qcli::args
