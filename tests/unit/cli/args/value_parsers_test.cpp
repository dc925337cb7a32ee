/*
 * Table-driven checks of the value parsers: parse_price for decimal prices with an optional
 * leading "$", parse_i32 for 32-bit integers, and the status filter's parsing, names and query
 * text. Refusals are checked by their exact reason text as well as by failing, so changing a
 * message changes these expectations.
 */
#include "cli/args/value_parsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qcli::args {
namespace {

// Expected values are compared with EXPECT_EQ, so each must be the exact double the text parses
// to; NaN, which equals nothing, is checked separately.
struct PriceCase {
  const char* text;
  double value;
};

TEST(ParsePrice, AcceptsDecimalForms) {
  // The table fixes the edges: "$" may precede the sign, the exponent may carry a sign,
  // "9007199254740993" rounds to the nearest double, 9007199254740992, overflow gives infinity and
  // underflow zero rather than an error, and infinity is spelled in any case.
  const PriceCase cases[] = {
      {"8", 8.0},
      {"8.0", 8.0},
      {"$8.0", 8.0},
      {"8.", 8.0},
      {".5", 0.5},
      {"8.25", 8.25},
      {"+1.5", 1.5},
      {"-3", -3.0},
      {"1e2", 100.0},
      {"1E-2", 0.01},
      {"2.5e+1", 25.0},
      {"1.e5", 100000.0},
      {"$-0.75", -0.75},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},
      {"inf", std::numeric_limits<double>::infinity()},
      {"Infinity", std::numeric_limits<double>::infinity()},
      {"-INF", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    auto parsed = parse_price(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.value) << c.text;
  }
}

TEST(ParsePrice, AcceptsNotANumberInAnyCase) {
  for (const char* text : {"nan", "NaN", "-nan", "$NAN"}) {
    auto parsed = parse_price(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(std::isnan(*parsed)) << text;
  }
}

TEST(ParsePrice, RefusesWithTheReason) {
  // Only "" and a bare "$" count as empty; anything else that is not a whole number literal,
  // including surrounding spaces, hex, thousands separators and a nan payload, gives the one
  // generic reason.
  const std::pair<const char*, const char*> cases[] = {
      {"", "cannot parse float from empty string"},
      {"$", "cannot parse float from empty string"},
      {"$$8", "invalid float literal"},
      {" 8", "invalid float literal"},
      {"8 ", "invalid float literal"},
      {"1,000", "invalid float literal"},
      {"0x10", "invalid float literal"},
      {".", "invalid float literal"},
      {"-", "invalid float literal"},
      {"e5", "invalid float literal"},
      {"1e", "invalid float literal"},
      {"1e+", "invalid float literal"},
      {"1.2.3", "invalid float literal"},
      {"infin", "invalid float literal"},
      {"nan(1)", "invalid float literal"},
      {"8$", "invalid float literal"},
      {"++1", "invalid float literal"},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = parse_price(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), reason) << text;
  }
}

TEST(ParseI32, AcceptsTheWholeRange) {
  // Both ends of the 32-bit range are accepted, as are a "+" sign and leading zeros.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& [text, value] : cases) {
    auto parsed = parse_i32(text);
    ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, value) << text;
  }
}

TEST(ParseI32, RefusesWithTheReason) {
  // Three out-of-range reasons are told apart: a value that fits in 64 bits but not 32 is echoed
  // back normalised, so "+0002147483648" reports 2147483648, while values past the 64-bit limits
  // give the too-large or too-small text; a lone sign counts as a bad digit, not as empty.
  const std::pair<const char*, const char*> cases[] = {
      {"", "cannot parse integer from empty string"},
      {"+", "invalid digit found in string"},
      {"-", "invalid digit found in string"},
      {"1.5", "invalid digit found in string"},
      {"0x10", "invalid digit found in string"},
      {" 1", "invalid digit found in string"},
      {"1 ", "invalid digit found in string"},
      {"x9", "invalid digit found in string"},
      {"--1", "invalid digit found in string"},
      {"2147483648", "2147483648 is not in -2147483648..=2147483647"},
      {"+0002147483648", "2147483648 is not in -2147483648..=2147483647"},
      {"-2147483649", "-2147483649 is not in -2147483648..=2147483647"},
      {"9223372036854775807", "9223372036854775807 is not in -2147483648..=2147483647"},
      {"-9223372036854775808", "-9223372036854775808 is not in -2147483648..=2147483647"},
      {"9223372036854775808", "number too large to fit in target type"},
      {"99999999999999999999", "number too large to fit in target type"},
      {"-9223372036854775809", "number too small to fit in target type"},
      // Digits are read in order: the overflow comes before the bad character.
      {"99999999999999999999x", "number too large to fit in target type"},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = parse_i32(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), reason) << text;
  }
}

TEST(StatusFilter, NamesParseToTheirValueAndQueryText) {
  // Names round-trip through parse_status_filter and status_filter_name, while the query text
  // differs in case from the name for some filters, so each case lists it.
  const std::tuple<const char*, StatusFilter, const char*> cases[] = {
      {"allocated", StatusFilter::Allocated, "Allocated"},
      {"pending", StatusFilter::Pending, "pending"},
      {"open", StatusFilter::Open, "Open"},
      {"starting", StatusFilter::Starting, "starting"},
      {"running", StatusFilter::Running, "running"},
      {"paused", StatusFilter::Paused, "Paused"},
      {"preempting", StatusFilter::Preempting, "Preempting"},
      {"completed", StatusFilter::Completed, "completed"},
      {"failed", StatusFilter::Failed, "failed"},
      {"cancelled", StatusFilter::Cancelled, "cancelled"},
  };
  for (const auto& [name, value, query] : cases) {
    // The second argument is the argument label the error carries, as error.arg shows below.
    auto parsed = parse_status_filter(name, "--state <STATE>");
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(*parsed, value);
    EXPECT_EQ(status_filter_name(value), name);
    EXPECT_EQ(status_filter_query_text(value), query);
  }
}

TEST(StatusFilter, RefusalListsTheNamesAndTheMostSimilar) {
  auto refused = parse_status_filter("runing", "--state <STATE>");
  ASSERT_FALSE(refused.has_value());
  const UsageError& error = refused.error();
  EXPECT_EQ(error.kind, UsageErrorKind::InvalidValue);
  EXPECT_EQ(error.word, "runing");
  EXPECT_EQ(error.arg, "--state <STATE>");
  // The error lists all ten names, not only the close ones, and adds one tip, the nearest name.
  ASSERT_EQ(error.items.size(), 10u);
  EXPECT_EQ(error.items.front(), "allocated");
  EXPECT_EQ(error.items.back(), "cancelled");
  ASSERT_EQ(error.tips.size(), 1u);
  EXPECT_EQ(error.tips[0].kind, TipKind::SimilarValue);
  EXPECT_EQ(error.tips[0].text, "running");
}

TEST(StatusFilter, MatchesExactlyWithoutTrimming) {
  for (const char* text : {"Open", "OPEN", " open", "open ", ""}) {
    EXPECT_FALSE(parse_status_filter(text, "--state <STATE>").has_value()) << text;
  }
  // Unlike "Open", which the styled-output test shows getting the tip 'open', the all-capitals
  // form is refused without any tip.
  auto upper = parse_status_filter("OPEN", "--state <STATE>");
  EXPECT_TRUE(upper.error().tips.empty());
}

}  // namespace
}  // namespace qcli::args
