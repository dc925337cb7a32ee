#pragma once
// Conversion of the parser's generic result into the command-line records, driven by the command
// tree whose arguments are bound to the records' fields.

#include <expected>

#include "cli/args/conversion_error.h"
#include "cli/args/grammar.h"
#include "cli/args/matched_args.h"
#include "cli/args/records.h"

namespace qcli::args {

// `matched` is the result of parsing against `root`, a tree of `cli_command`.
std::expected<Cli, ConversionError> cli_from_parse_result(const Command& root,
                                                          const MatchedArgs& matched);
// Against the tree of `cli_command`.
std::expected<Cli, ConversionError> cli_from_parse_result(const MatchedArgs& root);

// Fills the fields of `record` (of the type `command`'s arguments are bound to) from `matched`, in
// table order; the first field left without a value is the error.
std::expected<void, ConversionError> store_fields(const Command& command,
                                                  const MatchedArgs& matched, void* record);

// A group's `to_commands`: the subcommand that was given, converted by its own `to_commands`.
CommandsResult subcommand_to_commands(const Command& self, const MatchedArgs& matched);

}  // namespace qcli::args
