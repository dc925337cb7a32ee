/*
 * Decides what the ssh picker shows as plain strings on one round: unselectable candidates created
 * before a cutoff are found as ascending indices and stay hidden unless show_old is set. A grey
 * toggle line that counts them is appended after the entry lines, and positions map each entry
 * line back to its candidate.
 */
#include "cli/output/ssh_picker_view.h"

#include <algorithm>
#include <compare>
#include <utility>

#include <fmt/format.h>

#include "cli/output/ssh_picker_lines.h"
#include "cli/util/colours.h"
#include "cli/util/rfc3339.h"

namespace qcli::output {
namespace {

// Compared as whole seconds and nanoseconds, so that no year of RFC 3339 overflows a clock.
util::UtcInstant instant_of(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor keeps the nanosecond part non-negative: 0.25 s before the epoch gives second -1 and
  // 750000000 ns.
  const auto seconds = floor<std::chrono::seconds>(time);
  return {seconds.time_since_epoch().count(),
          static_cast<std::int32_t>(duration_cast<nanoseconds>(time - seconds).count())};
}

bool before(const util::UtcInstant& a, const util::UtcInstant& b) {
  return std::pair(a.seconds, a.nanoseconds) < std::pair(b.seconds, b.nanoseconds);
}

std::string toggle_line(std::size_t stale, bool show_old) {
  const auto text = show_old ? fmt::format("--- Hide {} old unavailable instances ---", stale)
                             : fmt::format("--- Show {} more old unavailable instances ---", stale);
  return util::paint(util::kGrey, text);
}

}  // namespace

std::vector<std::size_t> stale_record_indices(std::span<const SshPickerEntry> entries,
                                              std::chrono::system_clock::time_point cutoff) {
  const util::UtcInstant limit = instant_of(cutoff);
  std::vector<std::size_t> stale;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].selectable) continue;
    const auto created = util::parse_rfc3339(entries[i].instance.created_at);
    // A creation time that does not parse is never stale, and a time equal to the cutoff is not
    // before it.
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
    // binary_search needs `stale` in ascending order, as stale_record_indices returns it.
    if (show_old || !std::ranges::binary_search(stale, i)) view.positions.push_back(i);
  }
  view.lines = ssh_picker_lines(entries, view.positions, types, now);
  // With show_old the toggle line stays, now offering to hide the stale entries again.
  if (!stale.empty()) {
    view.lines.push_back(toggle_line(stale.size(), show_old));
    view.has_toggle = true;
  }
  return view;
}

}  // namespace qcli::output
