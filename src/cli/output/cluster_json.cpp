/*
 * Builds the --json objects of the cluster listing and the SSH key references used by the detail
 * document. The listing gives ssh_keys as bare FIDs, while ssh_key_ref_json pairs each FID with
 * its shown name.
 */
#include "cli/output/cluster_json.h"

#include "cli/output/json_document.h"

namespace qcli::output {

nlohmann::json cluster_json_object(const client::models::KubernetesClusterModel& cluster,
                                   const NameMap& project_names, const FidSet& active) {
  const auto project = project_names.find(cluster.project);
  // A project missing from project_names gets the name "unknown"; active_instances comes from
  // active_instance_count against the `active` set.
  return {
      {"active_instances", active_instance_count(cluster, active)},
      {"created_at", cluster.created_at},
      {"fid", cluster.fid},
      {"kube_host", text_or_null(cluster.kube_host)},
      {"name", cluster.name},
      {"project_fid", cluster.project},
      {"project_name", project == project_names.end() ? "unknown" : project->second},
      {"region", cluster.region},
      {"ssh_keys", cluster.ssh_keys},
      {"status", client::models::cluster_status_text(cluster.status)},
      {"total_instances", cluster.instances.size()},
  };
}

nlohmann::json cluster_json(std::span<const client::models::KubernetesClusterModel> clusters,
                            const NameMap& project_names, const FidSet& active) {
  auto array = nlohmann::json::array();
  for (const auto& cluster : clusters) {
    array.push_back(cluster_json_object(cluster, project_names, active));
  }
  return array;
}

nlohmann::json ssh_key_ref_json(std::span<const std::string> fids, const NameMap& names) {
  auto array = nlohmann::json::array();
  const auto shown = names_for_fids(fids, names);
  // Entries are matched by position, so this relies on names_for_fids returning one name per FID
  // in the same order.
  for (std::size_t i = 0; i < fids.size(); ++i) {
    array.push_back(nlohmann::json{{"fid", fids[i]}, {"name", shown[i]}});
  }
  return array;
}

}  // namespace qcli::output
