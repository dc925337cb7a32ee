/*
 * Formats a duration in its largest fitting unit and writes the request timing record at debug
 * level under kApiLogTarget.
 */
#include "cli/api/timing.h"

#include <fmt/format.h>

namespace qcli::api {

std::string format_elapsed(std::chrono::nanoseconds elapsed) {
  const double ns = static_cast<double>(elapsed.count());
  // Rounding happens after the unit is chosen: 999,999 ns is below 1e6, so it prints "1000.00µs"
  // rather than "1.00ms".
  if (ns >= 1e9) return fmt::format("{:.2f}s", ns / 1e9);
  if (ns >= 1e6) return fmt::format("{:.2f}ms", ns / 1e6);
  if (ns >= 1e3) return fmt::format("{:.2f}µs", ns / 1e3);
  return fmt::format("{:.2f}ns", ns);
}

void RequestTimer::emit(const std::string& label, std::chrono::nanoseconds elapsed) {
  log::emit(log::Level::Debug, kApiLogTarget,
            fmt::format("{} took {}", label, format_elapsed(elapsed)));
}

}  // namespace qcli::api
