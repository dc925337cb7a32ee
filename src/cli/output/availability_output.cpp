/*
 * Turns an AvailabilityEntry into the terminal-text cells of the normal and wide list-types rows.
 * Text fields pass through term::shown, and numbers are formatted. Prices keep their sent text
 * with "/hr" appended, and a missing win price shows as "-". The normal row folds count and kind
 * into one cell; the wide row splits them and adds memory and RAM.
 */
#include "cli/output/availability_output.h"

namespace qcli::output {
namespace {

using term::TerminalText;

TerminalText per_hour(std::string_view price) {
  // The price is not reparsed: "1.50" becomes "1.50/hr".
  return term::format("{}/hr", price);
}

TerminalText win_price(const AvailabilityEntry& entry) {
  return entry.win_price ? per_hour(*entry.win_price) : TerminalText("-");
}

}  // namespace

AvailabilityRow availability_row(const AvailabilityEntry& entry) {
  // The GPUs cell joins count and kind: 8 and "A100" give "8x A100".
  return {.name = term::shown(entry.name),
          .fid = term::shown(entry.fid),
          .gpus = term::format("{}x {}", entry.gpu_count, entry.gpu_type),
          .region = term::shown(entry.region),
          .capacity = term::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

AvailabilityWideRow availability_wide_row(const AvailabilityEntry& entry) {
  // Memory and RAM are whole gigabytes with "GB" appended, so 80 becomes "80GB".
  return {.name = term::shown(entry.name),
          .fid = term::shown(entry.fid),
          .gpu_type = term::shown(entry.gpu_type),
          .gpu_count = term::format("{}", entry.gpu_count),
          .gpu_memory = term::format("{}GB", entry.gpu_memory_gb),
          .ram = term::format("{}GB", entry.ram_gb),
          .region = term::shown(entry.region),
          .capacity = term::format("{}", entry.capacity),
          .spot_price = per_hour(entry.spot_price),
          .win_price = win_price(entry)};
}

}  // namespace qcli::output
