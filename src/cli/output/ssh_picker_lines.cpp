/*
 * Builds the plain-string lines of the ssh picker, one per requested position: each line joins the
 * instance's fields with " | ", runs the fetched texts through escape_controls, adds a GPU part
 * when the type map knows the type, and paints the lines of unselectable entries red.
 */
#include "cli/output/ssh_picker_lines.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

#include "cli/util/age.h"
#include "cli/util/colours.h"

namespace qcli::output {
namespace {

std::string gpu_part(const client::models::InstanceModel& instance,
                     const fetched::InstanceTypeMap& types) {
  const auto type = types.find(instance.instance_type);
  // A type missing from the map, or one with zero or fewer GPUs, adds nothing, so the line goes
  // straight from the type to the region.
  if (type == types.end() || type->second.num_gpus <= 0) return {};
  return fmt::format(" | {}x {}", type->second.num_gpus,
                     term::escape_controls(type->second.gpu_type));
}

std::string picker_line(const SshPickerEntry& entry, const fetched::InstanceTypeMap& types,
                        std::chrono::system_clock::time_point now) {
  const auto& instance = entry.instance;
  using term::escape_controls;
  // The status name is the one field not passed through escape_controls.
  auto line = fmt::format("{} | {}{} | {} | {} | {} | {}", escape_controls(instance.name),
                          escape_controls(instance.instance_type), gpu_part(instance, types),
                          escape_controls(instance.region.value_or("unknown")),
                          client::models::instance_status_debug(instance.status),
                          escape_controls(instance.created_by),
                          util::format_age_at(instance.created_at, now));
  if (entry.selectable) return line;
  // The suffix is added before painting so that it is red as well.
  return util::paint(util::kRed, line + " [unavailable]");
}

}  // namespace

std::vector<std::string> ssh_picker_lines(std::span<const SshPickerEntry> entries,
                                          std::span<const std::size_t> positions,
                                          const fetched::InstanceTypeMap& types,
                                          std::chrono::system_clock::time_point now) {
  std::vector<std::string> lines;
  lines.reserve(positions.size());
  for (const auto position : positions) {
    // A position out of range is skipped rather than indexed, so `lines` can be shorter than
    // `positions`.
    if (position < entries.size()) lines.push_back(picker_line(entries[position], types, now));
  }
  return lines;
}

}  // namespace qcli::output
