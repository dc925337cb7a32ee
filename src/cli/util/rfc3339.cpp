/*
 * Parses a strict RFC 3339 date-time from left to right with one shared cursor: each helper reads
 * at `pos`, moves it past what it read and reports failure as none, which parse_rfc3339 passes
 * straight up. The checked fields then become seconds since the epoch through std::chrono's civil
 * calendar, with the offset subtracted and the fraction kept as nanoseconds.
 */
#include "cli/util/rfc3339.h"

#include <chrono>

namespace qcli::util {
namespace {

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t count) {
  // Relies on pos <= text.size(), which every caller keeps, so the unsigned subtraction gives the
  // bytes left.
  if (text.size() - pos < count) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    // At most four digits are read, so the int cannot overflow.
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

bool literal(std::string_view text, std::size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

// ".digits": nanoseconds, or 0 when there is no fraction; none for a dot without digits.
std::optional<std::int32_t> fraction(std::string_view text, std::size_t& pos) {
  if (!literal(text, pos, '.')) return 0;
  std::int32_t nanos = 0;
  std::size_t taken = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Digits past the ninth are consumed but dropped, so a longer fraction is truncated, not
    // rounded.
    if (taken < 9) nanos = nanos * 10 + (text[pos] - '0');
    ++taken;
    ++pos;
  }
  if (taken == 0) return std::nullopt;
  // Scales to nanoseconds: ".5" reads 5 with one digit taken, then eight multiplications give
  // 500'000'000.
  for (; taken < 9; ++taken) nanos *= 10;
  return nanos;
}

// "Z" or "+HH:MM" / "-HH:MM" as seconds east of UTC.
std::optional<int> offset_seconds(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const char sign = text[pos++];
  if (sign == 'Z' || sign == 'z') return 0;
  if (sign != '+' && sign != '-') return std::nullopt;
  const auto hours = digits(text, pos, 2);
  if (!hours || !literal(text, pos, ':')) return std::nullopt;
  const auto minutes = digits(text, pos, 2);
  if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  const int seconds = *hours * 3600 + *minutes * 60;
  // Positive east of UTC: "+02:00" gives 7200, which is later subtracted, so 12:00+02:00 becomes
  // 10:00 UTC.
  return sign == '-' ? -seconds : seconds;
}

}  // namespace

std::optional<UtcInstant> parse_rfc3339(std::string_view text) {
  std::size_t pos = 0;
  const auto year = digits(text, pos, 4);
  if (!year || !literal(text, pos, '-')) return std::nullopt;
  const auto month = digits(text, pos, 2);
  if (!month || !literal(text, pos, '-')) return std::nullopt;
  const auto day = digits(text, pos, 2);
  if (!day || pos >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != 'T' && separator != 't' && separator != ' ') return std::nullopt;
  const auto hour = digits(text, pos, 2);
  if (!hour || !literal(text, pos, ':')) return std::nullopt;
  const auto minute = digits(text, pos, 2);
  if (!minute || !literal(text, pos, ':')) return std::nullopt;
  const auto second = digits(text, pos, 2);
  if (!second) return std::nullopt;
  const auto nanos = fraction(text, pos);
  if (!nanos) return std::nullopt;
  const auto offset = offset_seconds(text, pos);
  // Any trailing text rejects the whole timestamp.
  if (!offset || pos != text.size()) return std::nullopt;

  // year_month_day::ok rejects days a month lacks, such as 2023-02-29.
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // A second of 60 is a leap second; it is taken as the first second of the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  // Days since 1970-01-01, negative for earlier dates, so the arithmetic stays signed.
  const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
  const std::int64_t seconds =
      days * 86400 + *hour * 3600 + *minute * 60 + *second - static_cast<std::int64_t>(*offset);
  return UtcInstant{seconds, *nanos};
}

}  // namespace qcli::util
