#pragma once
// Parsing below the root: one command's words, left to right, then its subcommand's.

#include <expected>
#include <span>
#include <string>

#include "cli/args/parser.h"

namespace qcli::args {

// Parses `words` (those after the subcommand's name) for `sub`, a subcommand of `parent`; the
// automatic `help` subcommand resolves its words to the command whose help is wanted.
std::expected<MatchedArgs, ParseStop> parse_subcommand(const Command& parent, const Command& sub,
                                                       std::span<const std::string> words);

}  // namespace qcli::args
