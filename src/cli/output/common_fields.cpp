/*
 * Implements the helpers several views share: FID-to-name lookups, the active test on instance
 * status and its use to collect or count active instances, and null for absent JSON text.
 */
#include "cli/output/common_fields.h"

#include <algorithm>

#include "cli/output/map_each.h"

namespace qcli::output {

using client::models::InstanceStatus;

// Falls back to "unknown" for each FID without a name, so the result always has the length of
// `fids`.
std::vector<std::string> names_for_fids(std::span<const std::string> fids, const NameMap& names) {
  return map_each(fids, [&](const std::string& fid) {
    const auto found = names.find(fid);
    return found == names.end() ? std::string("unknown") : found->second;
  });
}

bool is_active(InstanceStatus status) {
  // Relies on the declared order of InstanceStatus: every status at or before StatusRunning counts
  // as active.
  return status <= InstanceStatus::StatusRunning;
}

FidSet active_instance_fids(std::span<const fetched::InstanceEntry> entries) {
  FidSet active;
  for (const auto& entry : entries) {
    if (is_active(entry.instance.status)) active.insert(entry.instance.fid);
  }
  return active;
}

std::size_t active_instance_count(const client::models::KubernetesClusterModel& cluster,
                                  const FidSet& active) {
  // Walks the cluster's list, not the set, so a FID listed twice that is active counts twice.
  return static_cast<std::size_t>(std::ranges::count_if(
      cluster.instances, [&](const std::string& fid) { return active.contains(fid); }));
}

nlohmann::json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace qcli::output
