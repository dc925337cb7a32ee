#pragma once
// The cluster a command works on: by FID ("clust_..."), or by name within a project.

#include <string>

#include "cli/api/access.h"
#include "cli/lookup/chooser.h"

namespace qcli::lookup {

// A query starting with "clust_" is fetched as a FID whatever the project; any other is a name
// among the project's clusters. Several clusters of that name are printed as a count and left to
// the user at "Select cluster".
api::Task<client::models::KubernetesClusterModel> resolve_cluster(client::ApiSettings settings,
                                                                  std::string project,
                                                                  std::string query,
                                                                  Chooser choose);

}  // namespace qcli::lookup
