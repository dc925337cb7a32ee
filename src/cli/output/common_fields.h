#pragma once
// What several views share: names for FIDs, the active instances, and the null that stands for an
// absent value in a --json object.

#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/fetched/records.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/statuses.h"

namespace qcli::output {

// FID (or other identifier) to the name shown for it: projects, SSH keys, bid creators.
using NameMap = std::unordered_map<std::string, std::string>;
using FidSet = std::unordered_set<std::string>;

// The name `names` holds for each FID, "unknown" where it holds none; one per FID, in order.
std::vector<std::string> names_for_fids(std::span<const std::string> fids, const NameMap& names);

// FID to name of each record (projects, SSH keys); of two records with one FID the later is kept.
template <std::ranges::range Records>
NameMap names_by_fid(const Records& records) {
  NameMap names;
  for (const auto& record : records) names.insert_or_assign(record.fid, record.name);
  return names;
}

// New, confirmed, scheduled, initializing, starting or running.
bool is_active(client::models::InstanceStatus status);

// FIDs of the active instances among `entries`.
FidSet active_instance_fids(std::span<const fetched::InstanceEntry> entries);

// How many elements of the cluster's instance list are in `active`, duplicates counted.
std::size_t active_instance_count(const client::models::KubernetesClusterModel& cluster,
                                  const FidSet& active);

// The value, or null when absent: --json objects carry every member.
nlohmann::json text_or_null(const std::optional<std::string>& text);

}  // namespace qcli::output
