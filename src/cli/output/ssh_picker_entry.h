#pragma once
// One candidate of the interactive ssh picker, and how the fetched instances become candidates.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "client/models/instance_model.h"

namespace qcli::output {

struct SshPickerEntry {
  client::models::InstanceModel instance;
  std::string project;      // the project FID it was fetched for; never shown
  bool selectable = false;  // only running instances can be reached
  bool operator==(const SshPickerEntry&) const = default;
};

// The statuses of the instances left out of the picker, ascending.
using DroppedStatuses = std::set<client::models::InstanceStatus>;

// Terminated and failed instances are left out, their status noted in `dropped`; every other
// instance is a candidate, selectable exactly when it is running.
std::optional<SshPickerEntry> ssh_picker_entry(fetched::InstanceEntry entry,
                                               DroppedStatuses& dropped);

struct SshPickerCandidates {
  std::vector<SshPickerEntry> entries;  // newest first
  DroppedStatuses dropped;
};

// The instances of every project, in project order, as candidates in recency order.
SshPickerCandidates ssh_picker_candidates(
    std::vector<std::vector<fetched::InstanceEntry>> projects);

}  // namespace qcli::output
