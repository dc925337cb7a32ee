/*
 * Two row shapes for list-types, a normal one with 7 cells and a wide one with 10. Each holds
 * finished cell strings. Each pairs a static header array with cells(), which lists the same
 * positions in the same order. cells() returns views into the row's own strings, so the views are
 * valid only while that row lives unchanged.
 */
#pragma once
// The rows of `instance list-types`: the normal table and the wide (--verbose) one.

#include <array>
#include <string>
#include <string_view>

#include "cli/output/availability_entry.h"

namespace qcli::output {

struct AvailabilityRow {
  std::string name, fid, gpus, region, capacity, spot_price, win_price;

  // Position i here must title position i of cells(); reordering one without the other mislabels
  // columns.
  static constexpr std::array<std::string_view, 7> kHeaders = {
      "Name", "FID", "GPUs", "Region", "Capacity", "Spot Price", "Win Price"};
  // Views into this row's members: the array from a temporary row, such as
  // availability_row(e).cells() kept past the full expression, dangles.
  std::array<std::string_view, 7> cells() const {
    return {name, fid, gpus, region, capacity, spot_price, win_price};
  }
};

struct AvailabilityWideRow {
  std::string name, fid, gpu_type, gpu_count, gpu_memory, ram, region, capacity, spot_price,
      win_price;

  static constexpr std::array<std::string_view, 10> kHeaders = {
      "Name", "FID",    "GPU Type", "GPU Count",  "GPU Mem",
      "RAM",  "Region", "Capacity", "Spot Price", "Win Price"};
  // Same lifetime rule as the normal row: the views last only as long as this row.
  std::array<std::string_view, 10> cells() const {
    return {name, fid,    gpu_type, gpu_count,  gpu_memory,
            ram,  region, capacity, spot_price, win_price};
  }
};

AvailabilityRow availability_row(const AvailabilityEntry& entry);
AvailabilityWideRow availability_wide_row(const AvailabilityEntry& entry);

}  // namespace qcli::output
