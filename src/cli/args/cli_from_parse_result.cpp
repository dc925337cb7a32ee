/*
 * Turns a MatchedArgs tree into a Cli record. If the root's chosen subcommand has a to_commands
 * hook, that hook converts it: a leaf through its record, a group through subcommand_to_commands,
 * which recurses one level down. The root's own arguments are then stored into Cli through each
 * Arg's store hook. Every failure becomes a ConversionError with a fixed message.
 */
#include "cli/args/cli_from_parse_result.h"

#include <utility>

#include "base/try.h"
#include "cli/args/cli_command.h"

namespace qcli::args {

ConversionError missing_argument(std::string_view id) {
  return ConversionError{ConversionErrorKind::MissingRequiredArgument,
                         "the following required argument was not provided: " + std::string(id)};
}

ConversionError missing_subcommand() {
  return ConversionError{ConversionErrorKind::MissingSubcommand,
                         "a subcommand is required but one was not provided"};
}

ConversionError unrecognized_subcommand(std::string_view name) {
  return ConversionError{ConversionErrorKind::UnrecognizedSubcommand,
                         "the subcommand '" + std::string(name) + "' wasn't recognized"};
}

std::expected<void, ConversionError> store_fields(const Command& command,
                                                  const MatchedArgs& matched, void* record) {
  for (const Arg& arg : command.args) {
    // store receives whatever `find` returns for the argument's id; a false result is reported as
    // a missing required argument. Arguments without a store hook are skipped.
    if (arg.store != nullptr && !arg.store(matched.find(arg.id), record)) {
      return std::unexpected(missing_argument(arg.id));
    }
  }
  return {};
}

CommandsResult subcommand_to_commands(const Command& self, const MatchedArgs& matched) {
  // Groups set subcommand_required, so the parser normally stops with help before this point.
  if (!matched.subcommand) return std::unexpected(missing_subcommand());
  const Command* sub = self.find_subcommand(matched.subcommand_name);
  // A name that is found but has no converter is reported the same way as an unknown name.
  if (sub == nullptr || sub->to_commands == nullptr) {
    return std::unexpected(unrecognized_subcommand(matched.subcommand_name));
  }
  return sub->to_commands(*sub, *matched.subcommand);
}

std::expected<Cli, ConversionError> cli_from_parse_result(const Command& root,
                                                          const MatchedArgs& matched) {
  Cli cli;
  // Any other subcommand (`help`) names no command.
  const Command* sub = matched.subcommand ? root.find_subcommand(matched.subcommand_name) : nullptr;
  if (sub != nullptr && sub->to_commands != nullptr) {
    auto command = sub->to_commands(*sub, *matched.subcommand);
    QCLI_TRY(command);
    cli.command = std::move(*command);
  }
  // The root's own fields are stored only after the subcommand converts, so a subcommand's error
  // is the one reported.
  QCLI_TRY(store_fields(root, matched, &cli));
  return cli;
}

std::expected<Cli, ConversionError> cli_from_parse_result(const MatchedArgs& root) {
  // Builds a new tree on every call; `root` must come from parsing against an equivalent tree.
  return cli_from_parse_result(cli_command(), root);
}

}  // namespace qcli::args
