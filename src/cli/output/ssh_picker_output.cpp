/*
 * Makes the interactive ssh picker's candidates and what it shows on each round. Fetched instances
 * become candidates, sorted newest first, while terminated and failed ones are only recorded by
 * status. stale_record_indices then picks out the unselectable candidates created before a cutoff.
 * ssh_picker_view lists every other candidate as a TerminalText line and appends a grey toggle
 * line whenever some candidates are stale. The stale indices must be ascending, as
 * stale_record_indices returns them, because the view looks them up by binary search; the view's
 * positions map each line back to its entry.
 */
#include "cli/output/ssh_picker_output.h"

#include <algorithm>
#include <compare>
#include <utility>

#include "cli/output/list_orders.h"
#include "cli/util/age.h"
#include "cli/util/colours.h"
#include "cli/util/rfc3339.h"

namespace qcli::output {
namespace {

using client::models::InstanceStatus;
using term::TerminalText;

TerminalText gpu_part(const client::models::InstanceModel& instance,
                      const fetched::InstanceTypeMap& types) {
  const auto type = types.find(instance.instance_type);
  // No GPU part is added for a type missing from the map or one with zero or fewer GPUs.
  if (type == types.end() || type->second.num_gpus <= 0) return {};
  return term::format(" | {}x {}", type->second.num_gpus, type->second.gpu_type);
}

TerminalText picker_line(const SshPickerEntry& entry, const fetched::InstanceTypeMap& types,
                         std::chrono::system_clock::time_point now) {
  const auto& instance = entry.instance;
  auto line = term::format("{} | {}{} | {} | {} | {} | {}", instance.name, instance.instance_type,
                           gpu_part(instance, types), instance.region.value_or("unknown"),
                           client::models::instance_status_debug(instance.status),
                           instance.created_by, util::format_age_at(instance.created_at, now));
  if (entry.selectable) return line;
  // Formatting the suffix in before painting keeps " [unavailable]" inside the red.
  return term::paint(util::kRed, term::format("{} [unavailable]", line));
}

// Compared as whole seconds and nanoseconds, so that no year of RFC 3339 overflows a clock.
util::UtcInstant instant_of(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor rather than truncation keeps the nanosecond part non-negative: a time 0.25 s before the
  // epoch becomes second -1 with 750000000 ns.
  const auto seconds = floor<std::chrono::seconds>(time);
  return {seconds.time_since_epoch().count(),
          static_cast<std::int32_t>(duration_cast<nanoseconds>(time - seconds).count())};
}

bool before(const util::UtcInstant& a, const util::UtcInstant& b) {
  // Seconds decide the order; nanoseconds only break a tie between equal seconds.
  return std::pair(a.seconds, a.nanoseconds) < std::pair(b.seconds, b.nanoseconds);
}

TerminalText toggle_line(std::size_t stale, bool show_old) {
  // show_old only picks the wording; both texts carry the number of stale entries.
  const auto text = show_old
                        ? term::format("--- Hide {} old unavailable instances ---", stale)
                        : term::format("--- Show {} more old unavailable instances ---", stale);
  return term::paint(util::kGrey, text);
}

}  // namespace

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
  instance_recency_order(candidates.entries);
  return candidates;
}

std::vector<TerminalText> ssh_picker_lines(std::span<const SshPickerEntry> entries,
                                           std::span<const std::size_t> positions,
                                           const fetched::InstanceTypeMap& types,
                                           std::chrono::system_clock::time_point now) {
  std::vector<TerminalText> lines;
  lines.reserve(positions.size());
  for (const auto position : positions) {
    if (position < entries.size()) lines.push_back(picker_line(entries[position], types, now));
  }
  return lines;
}

std::vector<std::size_t> stale_record_indices(std::span<const SshPickerEntry> entries,
                                              std::chrono::system_clock::time_point cutoff) {
  const util::UtcInstant limit = instant_of(cutoff);
  std::vector<std::size_t> stale;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A selectable (running) entry is never stale, however old it is.
    if (entries[i].selectable) continue;
    const auto created = util::parse_rfc3339(entries[i].instance.created_at);
    // A creation time that fails to parse leaves the entry visible, and a time equal to the cutoff
    // is not before it, so that entry stays visible too.
    if (created && before(*created, limit)) stale.push_back(i);
  }
  return stale;
}

SshPickerView ssh_picker_view(std::span<const SshPickerEntry> entries,
                              std::span<const std::size_t> stale, bool show_old,
                              const fetched::InstanceTypeMap& types,
                              std::chrono::system_clock::time_point now) {
  SshPickerView view;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The binary search is only correct because `stale` is ascending; with show_old every index is
    // kept without looking it up.
    if (show_old || !std::ranges::binary_search(stale, i)) view.positions.push_back(i);
  }
  view.lines = ssh_picker_lines(entries, view.positions, types, now);
  // The toggle line also appears when show_old already shows everything, so the user can hide the
  // stale entries again; is_toggle then recognises it as the last line.
  if (!stale.empty()) {
    view.lines.push_back(toggle_line(stale.size(), show_old));
    view.has_toggle = true;
  }
  return view;
}

}  // namespace qcli::output
