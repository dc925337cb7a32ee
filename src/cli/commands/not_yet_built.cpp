// Commands whose handlers have not landed yet. Each fails plainly instead of pretending to work; a
// handler's own file replaces its line here when it lands.

#include <string_view>

#include "cli/commands/handlers.h"

namespace qcli::commands {
namespace {

Outcome not_yet_built(std::string_view command) {
  co_return command_error(std::string("The '") + std::string(command) +
                          "' command is not available in this version of qcli");
}

}  // namespace

Outcome instance_create_command(args::InstanceCreateArgs) { return not_yet_built("instance create"); }

}  // namespace qcli::commands
