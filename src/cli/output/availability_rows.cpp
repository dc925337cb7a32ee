#include "cli/output/availability_rows.h"

#include <fmt/format.h>

namespace qcli::output {
namespace {

std::string per_hour(std::string_view price) {
  return fmt::format("{}/hr", price);
}

std::string win_price(const AvailabilityEntry& entry) {
  return entry.win_price ? per_hour(*entry.win_price) : "-";
}

}  // namespace

AvailabilityRow availability_row(const AvailabilityEntry& entry) {
  return {.name = entry.name,
          .fid = entry.fid,
          .gpus = fmt::format("{}x {}", entry.gpu_count, entry.gpu_type),
          .region = entry.region,
          .capacity = fmt::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

AvailabilityWideRow availability_wide_row(const AvailabilityEntry& entry) {
  return {.name = entry.name,
          .fid = entry.fid,
          .gpu_type = entry.gpu_type,
          .gpu_count = fmt::format("{}", entry.gpu_count),
          .gpu_memory = fmt::format("{}GB", entry.gpu_memory_gb),
          .ram = fmt::format("{}GB", entry.ram_gb),
          .region = entry.region,
          .capacity = fmt::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

}  // namespace qcli::output
