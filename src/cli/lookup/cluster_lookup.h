#pragma once
// The cluster a command works on: by FID ("clust_..."), or by name within a project.

#include <string>
#include <vector>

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

// The one cluster among `named`, every one of which is named `name`. None is "Cluster '{}' not
// found"; several are printed as a count and left to the user at "Select cluster", in the order
// given.
api::Task<client::models::KubernetesClusterModel> pick_named_cluster(
    std::vector<client::models::KubernetesClusterModel> named, std::string name, Chooser choose);

}  // namespace qcli::lookup
