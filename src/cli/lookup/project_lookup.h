#pragma once
// The project a command works in: named by the user (name or FID), or the only one, or chosen.

#include <optional>
#include <string>

#include "cli/api/access.h"
#include "cli/lookup/chooser.h"

namespace qcli::lookup {

// With a query: the one project whose name or FID equals it (no prompt; several is an error).
// Without: the only project, else the one the user chooses at "Select project".
api::Task<client::models::ProjectModel> resolve_project(client::ApiSettings settings,
                                                        std::optional<std::string> query,
                                                        Chooser choose);

}  // namespace qcli::lookup
