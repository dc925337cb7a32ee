/*
 * Builds the list-types rows as plain strings. Every text sent by the server goes through
 * escape_controls before entering a cell, while numbers are formatted directly. Prices keep their
 * sent text plus "/hr", and an absent win price is "-".
 */
#include "cli/output/availability_rows.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

namespace qcli::output {
namespace {

using term::escape_controls;

std::string per_hour(std::string_view price) {
  return fmt::format("{}/hr", escape_controls(price));
}

std::string win_price(const AvailabilityEntry& entry) {
  // The "-" placeholder is a literal and needs no escaping.
  return entry.win_price ? per_hour(*entry.win_price) : "-";
}

}  // namespace

AvailabilityRow availability_row(const AvailabilityEntry& entry) {
  return {.name = escape_controls(entry.name),
          .fid = escape_controls(entry.fid),
          .gpus = fmt::format("{}x {}", entry.gpu_count, escape_controls(entry.gpu_type)),
          .region = escape_controls(entry.region),
          .capacity = fmt::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

AvailabilityWideRow availability_wide_row(const AvailabilityEntry& entry) {
  return {.name = escape_controls(entry.name),
          .fid = escape_controls(entry.fid),
          .gpu_type = escape_controls(entry.gpu_type),
          .gpu_count = fmt::format("{}", entry.gpu_count),
          .gpu_memory = fmt::format("{}GB", entry.gpu_memory_gb),
          .ram = fmt::format("{}GB", entry.ram_gb),
          .region = escape_controls(entry.region),
          .capacity = fmt::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

}  // namespace qcli::output
