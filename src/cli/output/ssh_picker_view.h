#pragma once
// What the interactive ssh picker shows on one round: the candidates' lines, with old unavailable
// ones hidden behind a toggle line at the end.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/output/ssh_picker_entry.h"

namespace qcli::output {

// Unavailable candidates older than this are hidden until the user asks for them.
inline constexpr std::chrono::seconds kStaleAge{604800};

// Ascending indices of the entries that cannot be chosen and whose `created_at` is a time
// strictly before `cutoff`; a creation time that does not parse is never stale.
std::vector<std::size_t> stale_record_indices(std::span<const SshPickerEntry> entries,
                                              std::chrono::system_clock::time_point cutoff);

struct SshPickerView {
  std::vector<std::string> lines;      // the prompt's items
  std::vector<std::size_t> positions;  // the entry behind each line before the toggle
  bool has_toggle = false;             // the last line shows or hides the stale entries

  bool is_toggle(std::size_t line) const { return has_toggle && line + 1 == lines.size(); }
};

// Every entry when `show_old`, else all but the stale ones, in entry order; then, when there are
// stale entries, the grey line offering to show them or to hide them again.
SshPickerView ssh_picker_view(std::span<const SshPickerEntry> entries,
                              std::span<const std::size_t> stale, bool show_old,
                              const fetched::InstanceTypeMap& types,
                              std::chrono::system_clock::time_point now);

}  // namespace qcli::output
