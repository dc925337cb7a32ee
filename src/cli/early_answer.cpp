#include "cli/early_answer.h"

namespace qcli {

std::optional<CommandResult<int>> answer_without_command(
    const std::expected<args::Cli, args::ParseFailure>& parsed) {
  if (!parsed) {
    if (auto written = parsed.error().print(); !written) {
      return CommandResult<int>(std::unexpect, std::move(written.error()));
    }
    return parsed.error().kind() == args::ParseFailureKind::HelpRequest ? 0 : 2;
  }
  if (!parsed->command) return CommandResult<int>(-1);
  return std::nullopt;
}

}  // namespace qcli
