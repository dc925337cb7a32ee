/*
 * Matches only the first word at the root. A help flag stops with the root's help, and a
 * subcommand name hands the rest of the words to parse_subcommand. Any other first word passes all
 * words to the root's trailing list.
 */
#include "cli/args/parser.h"

#include <optional>
#include <vector>

#include "base/try.h"
#include "cli/args/command_parser.h"

namespace qcli::args {

std::expected<MatchedArgs, ParseStop> parse_words(const Command& root,
                                                  std::span<const std::string> words) {
  MatchedArgs out;
  if (words.empty()) return out;
  const std::string& first = words.front();
  // When the first word is not a subcommand, a later "--help" passes through to the host tool
  // unchanged.
  if (first == "-h" || first == "--help") return std::unexpected(HelpStop{.command = &root});
  if (const Command* sub = root.find_subcommand(first)) {
    auto child = parse_subcommand(root, *sub, words.subspan(1));
    QCLI_TRY(child);
    out.subcommand_name = sub->name;
    out.subcommand = std::make_unique<MatchedArgs>(std::move(*child));
    return out;
  }
  // Any other first word hands this word and every later one to the host tool unchanged.
  for (const Arg& arg : root.args) {
    if (arg.form == ArgForm::TrailingList) {
      out.set(arg.id, std::vector<std::string>(words.begin(), words.end()));
      break;
    }
  }
  return out;
}

}  // namespace qcli::args
