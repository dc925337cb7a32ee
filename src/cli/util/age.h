#pragma once
// The age of a service timestamp as listings show it: "3d 4h ago", "2h 5m ago", "7m ago".

#include <chrono>
#include <string>
#include <string_view>

namespace qcli::util {

// The age of `timestamp` (RFC 3339) relative to the current UTC time; "unknown age" when the
// text is no date-time. Ages are truncated, never rounded; a future time gives a negative age.
std::string format_age(std::string_view timestamp);

// format_age against a given "now", so callers and tests choose the clock.
std::string format_age_at(std::string_view timestamp, std::chrono::system_clock::time_point now);

}  // namespace qcli::util
