#include "cli/early_answer.h"

#include "cli/args/parse_command_line.h"

namespace qcli {

std::optional<int> early_answer(const std::vector<std::string>& argv) {
  auto cli = args::parse_command_line(argv);
  if (!cli) {
    (void)cli.error().print();
    return cli.error().kind() == args::ParseFailureKind::HelpRequest ? 0 : 2;
  }
  if (!cli->command) return -1;
  return std::nullopt;
}

}  // namespace qcli
