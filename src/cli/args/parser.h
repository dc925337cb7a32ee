#pragma once
// The generic parser: matches the words of a command line against a finished command tree.

#include <expected>
#include <span>
#include <string>
#include <variant>

#include "cli/args/grammar.h"
#include "cli/args/matched_args.h"
#include "cli/args/usage_error.h"

namespace qcli::args {

// Help was asked for (or a command that needs a subcommand was given alone): show `command`'s.
struct HelpStop {
  const Command* command = nullptr;
  bool missing_subcommand = false;
};

using ParseStop = std::variant<HelpStop, UsageError>;

// `words` are the command-line words after the program name.
std::expected<MatchedArgs, ParseStop> parse_words(const Command& root,
                                                  std::span<const std::string> words);

}  // namespace qcli::args
