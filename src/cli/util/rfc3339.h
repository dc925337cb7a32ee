#pragma once
// Reading the service's RFC 3339 timestamps ("2024-05-01T12:00:00.5+02:00").

#include <cstdint>
#include <optional>
#include <string_view>

namespace qcli::util {

// An instant as whole seconds since the Unix epoch (UTC) plus the nanoseconds after them.
struct UtcInstant {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;  // 0 to 999'999'999
  bool operator==(const UtcInstant&) const = default;
};

// A full date-time with a "Z" or numeric offset; "T" may be "t" or a space, "Z" may be "z", the
// fraction has any number of digits (beyond nanoseconds they are dropped). None when the text is
// not such a date-time or names a date or time that does not exist.
std::optional<UtcInstant> parse_rfc3339(std::string_view text);

}  // namespace qcli::util
