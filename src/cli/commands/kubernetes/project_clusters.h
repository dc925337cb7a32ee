#pragma once
// The cluster a command works on within the user's project: the one named or given by FID, else
// the user's choice among the project's clusters.

#include <optional>
#include <string>
#include <vector>

#include "cli/api/access.h"
#include "cli/lookup/chooser.h"
#include "cli/output/cluster_output.h"

namespace qcli::commands {

// How the choice is offered: its prompt, the line of each cluster, and whether terminated
// clusters are left out (none left is "No active clusters found").
struct ClusterChoice {
  term::TerminalText prompt;
  std::vector<term::TerminalText> (*lines)(output::ClusterList clusters);
  bool active_only = false;
};

// With a query, the cluster it names (a FID, or a name within the project).
// Without one: "Fetching clusters...", the project's clusters ("No clusters found" when none), in
// cluster order, offered even when there is only one.
api::Task<client::models::KubernetesClusterModel> find_project_cluster(
    const client::ApiSettings& settings, const std::string& project,
    const std::optional<std::string>& query, const lookup::Chooser& choose, ClusterChoice choice);

}  // namespace qcli::commands
