#pragma once
// The interactive ssh picker: its candidates, how the fetched instances become candidates, their
// lines, and what one round shows, with old unavailable candidates hidden behind a toggle line.

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/term/terminal_text.h"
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

// One line per position into `entries`, in the order of `positions`:
// "{name} | {type FID}[ | {n}x {gpu}] | {region or unknown} | {status} | {created_by} | {age}",
// the GPU part only for a known type with GPUs; a line that cannot be chosen is all red and ends
// in " [unavailable]". Positions past the end of `entries` are skipped; ages against `now`.
std::vector<term::TerminalText> ssh_picker_lines(
    std::span<const SshPickerEntry> entries, std::span<const std::size_t> positions,
    const fetched::InstanceTypeMap& types,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Unavailable candidates older than this are hidden until the user asks for them.
inline constexpr std::chrono::seconds kStaleAge{604800};

// Ascending indices of the entries that cannot be chosen and whose `created_at` is a time
// strictly before `cutoff`; a creation time that does not parse is never stale.
std::vector<std::size_t> stale_record_indices(std::span<const SshPickerEntry> entries,
                                              std::chrono::system_clock::time_point cutoff);

struct SshPickerView {
  std::vector<term::TerminalText> lines;  // the prompt's items
  std::vector<std::size_t> positions;     // the entry behind each line before the toggle
  bool has_toggle = false;                // the last line shows or hides the stale entries

  bool is_toggle(std::size_t line) const { return has_toggle && line + 1 == lines.size(); }
};

// Every entry when `show_old`, else all but the stale ones, in entry order; then, when there are
// stale entries, the grey line offering to show them or to hide them again.
SshPickerView ssh_picker_view(std::span<const SshPickerEntry> entries,
                              std::span<const std::size_t> stale, bool show_old,
                              const fetched::InstanceTypeMap& types,
                              std::chrono::system_clock::time_point now);

}  // namespace qcli::output
