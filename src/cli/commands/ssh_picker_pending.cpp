// Stands in for the instance picker of `ssh` until it lands; the bid path works without it.

#include "cli/commands/ssh_picker.h"

namespace qcli::commands {

api::Task<void> ssh_picker_path(const client::ApiSettings&, bool) {
  co_return command_error(
      "The 'ssh' command without a bid name is not available in this version of qcli");
}

}  // namespace qcli::commands
