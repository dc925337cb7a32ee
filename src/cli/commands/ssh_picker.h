#pragma once
// `ssh` without a bid name: the user picks one instance among every project's, then logs in.

#include "cli/api/join.h"
#include "client/http/api_settings.h"

namespace qcli::commands {

api::Task<void> ssh_picker_path(const client::ApiSettings& settings, bool show);

}  // namespace qcli::commands
