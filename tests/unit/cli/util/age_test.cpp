#include "cli/util/age.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "cli/util/rfc3339.h"

namespace qcli::util {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2024-06-15T12:00:00Z
constexpr Clock::time_point kNow =
    Clock::time_point(std::chrono::sys_days{std::chrono::year{2024} / 6 / 15}.time_since_epoch()) +
    12h;

struct AgeCase {
  std::string_view timestamp;
  std::string_view expected;
};

TEST(FormatAge, TruncatesToTheLargestTwoUnits) {
  const AgeCase cases[] = {
      {"2024-06-15T12:00:00Z", "0m ago"},
      {"2024-06-15T11:59:01Z", "0m ago"},       // 59 s
      {"2024-06-15T11:58:30Z", "1m ago"},       // 90 s
      {"2024-06-15T11:58:01Z", "1m ago"},       // 119 s
      {"2024-06-15T09:00:00Z", "3h 0m ago"},    // 3 h exactly
      {"2024-06-14T12:01:00Z", "23h 59m ago"},  // 23 h 59 min
      {"2024-06-14T12:00:00Z", "1d 0h ago"},    // 24 h
      {"2024-06-14T09:30:00Z", "1d 2h ago"},    // 26 h 30 min
      {"2023-05-12T00:00:00Z", "400d 12h ago"},
      {"2024-06-15T11:59:00.000000001Z", "0m ago"},  // a hair under a minute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timestamp);
    EXPECT_EQ(format_age_at(c.timestamp, kNow), c.expected);
  }
}

TEST(FormatAge, AppliesTheOffset) {
  EXPECT_EQ(format_age_at("2024-06-15T13:00:00+02:00", kNow), "1h 0m ago");
  EXPECT_EQ(format_age_at("2024-06-15T06:30:00-05:00", kNow), "30m ago");
  EXPECT_EQ(format_age_at("2024-06-15t11:00:00z", kNow), "1h 0m ago");
}

TEST(FormatAge, TruncatesSubSecondDifferencesTowardZero) {
  // 59.5 s, then 60.2 s once "now" has its own fraction.
  EXPECT_EQ(format_age_at("2024-06-15T11:59:00.5Z", kNow), "0m ago");
  EXPECT_EQ(format_age_at("2024-06-15T11:59:00.5Z", kNow + 700ms), "1m ago");
  // -60.5 s is -60 s; -59.5 s is -59 s.
  EXPECT_EQ(format_age_at("2024-06-15T12:01:00.5Z", kNow), "-1m ago");
  EXPECT_EQ(format_age_at("2024-06-15T12:00:59.5Z", kNow), "0m ago");
}

TEST(FormatAge, FutureTimesGiveNegativeMinutes) {
  EXPECT_EQ(format_age_at("2024-06-15T12:05:00Z", kNow), "-5m ago");
  EXPECT_EQ(format_age_at("2024-06-15T12:00:30Z", kNow), "0m ago");
  // Negative hours and days are not "greater than zero": only the minutes remain.
  EXPECT_EQ(format_age_at("2024-06-15T15:05:00Z", kNow), "-5m ago");
  EXPECT_EQ(format_age_at("2024-06-17T12:00:00Z", kNow), "0m ago");
}

TEST(FormatAge, UnparsableTextIsUnknownAge) {
  const std::string_view bad[] = {
      "",
      "yesterday",
      "2024-06-15T12:00:00",        // no offset
      "2024-06-15",                 // no time
      "2024-6-15T12:00:00Z",        // short month
      "2024-02-30T12:00:00Z",       // no such day
      "2023-02-29T12:00:00Z",       // not a leap year
      "2024-06-15T24:00:00Z",       // no such hour
      "2024-06-15T12:60:00Z",       // no such minute
      "2024-06-15T12:00:00.Z",      // fraction without digits
      "2024-06-15T12:00:00+0200",   // offset without colon
      "2024-06-15T12:00:00+24:00",  // offset out of range
      "2024-06-15T12:00:00Z ",      // trailing text
      "2024-06-15X12:00:00Z",       // bad separator
  };
  for (const auto text : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(format_age_at(text, kNow), "unknown age");
  }
}

TEST(ParseRfc3339, ReadsLeapDaysAndLongFractions) {
  const auto leap = parse_rfc3339("2024-02-29T00:00:00Z");
  ASSERT_TRUE(leap.has_value());
  EXPECT_EQ(leap->seconds, 1709164800);
  EXPECT_EQ(parse_rfc3339("1970-01-01T00:00:01.1234567899Z"), (UtcInstant{1, 123456789}));
  EXPECT_EQ(parse_rfc3339("1970-01-01 01:00:00+01:00"), (UtcInstant{0, 0}));
}

TEST(FormatAge, UsesTheCurrentTime) {
  // Against the real clock a time far in the past has a large, positive age.
  EXPECT_TRUE(format_age("2000-01-01T00:00:00Z").ends_with("h ago"));
  EXPECT_EQ(format_age("not a time"), "unknown age");
}

}  // namespace
}  // namespace qcli::util
