// Commands whose handlers have not landed yet. Each fails plainly instead of pretending to work; a
// handler's own file replaces its line here when it lands.

#include <string_view>

#include "cli/api/settings.h"
#include "cli/commands/handlers.h"
#include "cli/commands/ssh_picker.h"

namespace qcli::commands {
namespace {

Outcome not_yet_built(std::string_view command) {
  co_return command_error(std::string("The '") + std::string(command) +
                          "' command is not available in this version of qcli");
}

}  // namespace

Outcome ssh_command(args::SshArgs args) {
  if (args.bid_name) co_return co_await not_yet_built("ssh");
  auto settings = api::build_api_config();
  if (!settings) co_return std::unexpected(std::move(settings.error()));
  co_return co_await ssh_picker_path(*settings, args.show);
}
Outcome instance_create_command(args::InstanceCreateArgs) { return not_yet_built("instance create"); }
Outcome k8s_update_kubeconfig_command(args::K8sUpdateKubeconfigArgs) {
  return not_yet_built("k8s update-kubeconfig");
}

}  // namespace qcli::commands
