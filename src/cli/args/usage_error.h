#pragma once
// A refused command line, as data; render_usage_error turns it into the text the user sees.

#include <string>
#include <vector>

namespace qcli::args {

enum class UsageErrorKind {
  UnexpectedArgument,      // a word no argument accepts
  UnrecognizedSubcommand,  // a word where a subcommand was expected
  InvalidValue,            // a value outside the possible values; an empty one reads as missing
  ValueValidation,         // a value its parser refused, with the parser's reason
  MissingRequired,         // required arguments absent at the end of the words
  UsedMultipleTimes,       // an option or flag given twice
  UnexpectedFlagValue,     // "--flag=value" for a flag that takes none
  UnnecessaryDoubleDash,   // a subcommand name after "--"
  Plain,                   // a fixed message, e.g. from the conversion into records
};

enum class TipKind {
  SimilarArgument,    // text: the long name without dashes
  SimilarSubcommand,  // text: the subcommand name
  SimilarValue,       // text: the possible value
  PassAsValue,        // text: the refused word
  RemoveDoubleDash,   // text: the subcommand name
};

struct Tip {
  TipKind kind;
  std::string text;
};

struct UsageError {
  UsageErrorKind kind = UsageErrorKind::Plain;
  std::string word;                // the refused word or value
  std::string arg;                 // display form of the argument, e.g. "--state <STATE>"
  std::string detail;              // the value parser's reason, or the plain message
  std::vector<std::string> items;  // possible values, or the missing arguments
  std::vector<Tip> tips;
  std::string usage;      // styled usage line without its heading; empty: none shown
  bool help_hint = true;  // ends with "For more information, try '--help'."
};

// The styled text: "error: ..." through the closing hint, ending with a line feed.
std::string render_usage_error(const UsageError& error);

}  // namespace qcli::args
