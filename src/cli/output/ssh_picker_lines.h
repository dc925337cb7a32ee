#pragma once
// The items of the interactive ssh picker.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/output/ssh_picker_entry.h"

namespace qcli::output {

// One line per position into `entries`, in the order of `positions`:
// "{name} | {type FID}[ | {n}x {gpu}] | {region or unknown} | {status} | {created_by} | {age}",
// the GPU part only for a known type with GPUs; a line that cannot be chosen is all red and ends
// in " [unavailable]". Positions past the end of `entries` are skipped; ages against `now`.
std::vector<std::string> ssh_picker_lines(
    std::span<const SshPickerEntry> entries, std::span<const std::size_t> positions,
    const fetched::InstanceTypeMap& types,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace qcli::output
