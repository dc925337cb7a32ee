/*
 * Parses the command line only to answer help, usage errors and host-tool words early.
 */
#include "cli/early_answer.h"

#include "cli/args/parse_command_line.h"

namespace qcli {

std::optional<CommandResult<int>> early_answer(const std::vector<std::string>& argv) {
  const auto parsed = args::parse_command_line(argv);
  if (!parsed) {
    if (auto written = parsed.error().print(); !written) {
      return CommandResult<int>(std::unexpect, std::move(written.error()));
    }
    // A help request exits 0; any other parse failure is a usage error, 2.
    return parsed.error().kind() == args::ParseFailureKind::HelpRequest ? 0 : 2;
  }
  if (!parsed->command) return CommandResult<int>(-1);
  return std::nullopt;
}

}  // namespace qcli
