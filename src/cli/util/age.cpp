/*
 * Gives a timestamp's age as text: parse_rfc3339 reads the instant, elapsed_seconds takes the
 * whole seconds up to `now`, and format_age_at shows days with hours, else hours with minutes,
 * else minutes alone. format_age only supplies the system clock.
 */
#include "cli/util/age.h"

#include <fmt/format.h>

#include <cstdint>

#include "cli/util/rfc3339.h"

namespace qcli::util {
namespace {

// Whole seconds from `then` to `now`, truncated toward zero.
std::int64_t elapsed_seconds(UtcInstant then, std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  // Flooring keeps the nanosecond part between 0 and 999'999'999, even for times before the epoch.
  const auto now_seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto now_nanos = (since_epoch - now_seconds).count();
  std::int64_t seconds = now_seconds.count() - then.seconds;
  const std::int64_t nanos = now_nanos - then.nanoseconds;
  // Borrow a second when the fractions point the other way: now 10.2 s and then 8.7 s give 2 - 1 =
  // 1.
  if (seconds > 0 && nanos < 0) --seconds;
  if (seconds < 0 && nanos > 0) ++seconds;
  return seconds;
}

}  // namespace

std::string format_age(std::string_view timestamp) {
  return format_age_at(timestamp, std::chrono::system_clock::now());
}

std::string format_age_at(std::string_view timestamp, std::chrono::system_clock::time_point now) {
  const auto then = parse_rfc3339(timestamp);
  if (!then) return "unknown age";
  const std::int64_t seconds = elapsed_seconds(*then, now);
  // 93784 seconds give 1 day and 26 % 24 = 2 hours, so "1d 2h ago".
  const std::int64_t days = seconds / 86400;
  const std::int64_t hours = seconds / 3600 % 24;
  const std::int64_t minutes = seconds / 60 % 60;
  if (days > 0) return fmt::format("{}d {}h ago", days, hours);
  if (hours > 0) return fmt::format("{}h {}m ago", hours, minutes);
  return fmt::format("{}m ago", minutes);
}

}  // namespace qcli::util
