#pragma once
// Why a parse result could not become the records: a grammar and records that disagree.

#include <string>
#include <string_view>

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

// `id`: the argument whose field has no value of its type.
ConversionError missing_argument(std::string_view id);
ConversionError missing_subcommand();
ConversionError unrecognized_subcommand(std::string_view name);

}  // namespace qcli::args
