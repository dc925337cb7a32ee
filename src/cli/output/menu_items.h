#pragma once
// One-line texts of projects, instance statuses and SSH keys for pickers.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/term/terminal_text.h"
#include "client/models/project_model.h"
#include "client/models/ssh_key_model.h"
#include "client/models/statuses.h"

namespace qcli::output {

// "{name} ({fid})": the project picker.
std::vector<term::TerminalText> project_menu_items(
    std::span<const client::models::ProjectModel> projects);

// The shown names of the statuses ("StatusRunning"...).
std::vector<term::TerminalText> status_name_items(
    std::span<const client::models::InstanceStatus> statuses);

// "{name} ({key type})": the SSH key multi-select.
std::vector<term::TerminalText> ssh_key_choice_items(
    std::span<const client::models::NewSshKeyModel> keys);

// The first run of non-white-space characters of an OpenSSH public key ("ssh-ed25519"), or
// "unknown" when the text is empty or all white space.
std::string_view ssh_key_type(std::string_view public_key);

}  // namespace qcli::output
