#pragma once
// The SSH keys a new bid's instances accept: the project's required keys, then the user's own key
// (matched with a local public key file) or the keys chosen at a multi-select.

#include <string>
#include <vector>

#include "cli/api/join.h"
#include "client/http/api_settings.h"
#include "client/models/project_model.h"
#include "client/models/ssh_key_model.h"

namespace qcli::commands {

// The user's choice among the keys that are not required, in the prompt's order; empty without a
// prompt when every key is required.
api::Task<std::vector<client::models::NewSshKeyModel>> select_ssh_keys(
    std::vector<client::models::NewSshKeyModel> keys);

// The FIDs of the keys to authorise, each once, printing which were taken and why. Fails when the
// project has no keys or none was chosen.
api::Task<std::vector<std::string>> choose_bid_ssh_keys(client::ApiSettings settings,
                                                        client::models::ProjectModel project);

}  // namespace qcli::commands
