#pragma once
// What `instance list-types` shows: one spot availability record joined with its instance type,
// as a row of the normal table or of the wide (--verbose) one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/term/table.h"

namespace qcli::output {

struct AvailabilityEntry {
  std::string name;  // the instance type's name
  std::string fid;   // the instance type's FID
  std::string gpu_type;
  std::string region;
  std::string spot_price;                // the last instance price, as sent
  std::optional<std::string> win_price;  // the lowest allocated price, as sent
  std::int32_t gpu_count = 0;
  std::int32_t gpu_memory_gb = 0;
  std::int32_t ram_gb = 0;
  std::int32_t capacity = 0;

  bool operator==(const AvailabilityEntry&) const = default;
};

struct AvailabilityRow {
  term::TerminalText name, fid, gpus, region, capacity, spot_price, win_price;

  static constexpr std::array<term::Literal, 7> kHeaders = {
      "Name", "FID", "GPUs", "Region", "Capacity", "Spot Price", "Win Price"};
  term::RowCells<7> cells() const {
    return {name, fid, gpus, region, capacity, spot_price, win_price};
  }
};

struct AvailabilityWideRow {
  term::TerminalText name, fid, gpu_type, gpu_count, gpu_memory, ram, region, capacity, spot_price,
      win_price;

  static constexpr std::array<term::Literal, 10> kHeaders = {
      "Name", "FID",    "GPU Type", "GPU Count",  "GPU Mem",
      "RAM",  "Region", "Capacity", "Spot Price", "Win Price"};
  term::RowCells<10> cells() const {
    return {name, fid,    gpu_type, gpu_count,  gpu_memory,
            ram,  region, capacity, spot_price, win_price};
  }
};

AvailabilityRow availability_row(const AvailabilityEntry& entry);
AvailabilityWideRow availability_wide_row(const AvailabilityEntry& entry);

}  // namespace qcli::output
