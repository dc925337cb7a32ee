#pragma once
// One spot availability record joined with its instance type: a row of `instance list-types`.

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace qcli::output
