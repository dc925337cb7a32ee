/*
 * Turns fetched instances into ssh picker candidates: each entry is either dropped, with its
 * status recorded in a set shared across all projects, or moved into a candidate, and the
 * candidates of every project are then put newest first.
 */
#include "cli/output/ssh_picker_entry.h"

#include <utility>

#include "cli/output/list_orders.h"

namespace qcli::output {

using client::models::InstanceStatus;

std::optional<SshPickerEntry> ssh_picker_entry(fetched::InstanceEntry entry,
                                               DroppedStatuses& dropped) {
  const InstanceStatus status = entry.instance.status;
  if (status == InstanceStatus::StatusTerminated || status == InstanceStatus::StatusError) {
    dropped.insert(status);
    return std::nullopt;
  }
  return SshPickerEntry{std::move(entry.instance), std::move(entry.project),
                        status == InstanceStatus::StatusRunning};
}

SshPickerCandidates ssh_picker_candidates(
    std::vector<std::vector<fetched::InstanceEntry>> projects) {
  SshPickerCandidates candidates;
  for (auto& project : projects) {
    for (auto& entry : project) {
      auto candidate = ssh_picker_entry(std::move(entry), candidates.dropped);
      if (candidate) candidates.entries.push_back(std::move(*candidate));
    }
  }
  // The sort is stable, so instances with the same creation text keep their project order.
  instance_recency_order(candidates.entries);
  return candidates;
}

}  // namespace qcli::output
