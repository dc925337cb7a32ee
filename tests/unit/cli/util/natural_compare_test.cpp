#include "cli/util/natural_compare.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qcli::util {
namespace {

struct Case {
  std::string_view left;
  std::string_view right;
  std::weak_ordering expected;
};

constexpr auto kLess = std::weak_ordering::less;
constexpr auto kEqual = std::weak_ordering::equivalent;
constexpr auto kGreater = std::weak_ordering::greater;

const Case kCases[] = {
    // Digit runs by value: the longer run is the larger number.
    {"node-2", "node-10", kLess},
    {"node-10", "node-10", kEqual},
    {"a9b", "a10a", kLess},
    {"x12y3", "x12y20", kLess},
    {"v1.10", "v1.9", kGreater},
    // Longer than any machine integer, still by value.
    {"id-99999999999999999999999", "id-100000000000000000000000", kLess},
    {"id-12345678901234567890124", "id-12345678901234567890123", kGreater},
    // Runs of equal length: the first differing digit decides, not the last.
    {"a19", "a21", kLess},
    // A run where either side has "0" compares from the left.
    {"node-02", "node-1", kLess},
    {"a01", "a1", kLess},
    {"015", "12", kLess},
    {"10", "09", kGreater},
    {"a00", "a0", kGreater},
    {"a0b", "a00", kLess},
    {"a05x", "a05y", kLess},
    // A prefix is smaller.
    {"x", "x1", kLess},
    {"", "a", kLess},
    {"", "", kEqual},
    // White space is skipped but ends a digit run.
    {" abc", "abc", kEqual},
    {"a b", "ab", kEqual},
    {"ab\t\n", "ab", kEqual},
    {"1 2", "12", kLess},
    {"a\u00a0b", "ab", kEqual},    // no-break space
    {"a\u3000b", "ab", kEqual},    // ideographic space
    {"a\u2029b", "ab", kEqual},    // paragraph separator
    {"a\u200bb", "ab", kGreater},  // zero-width space is no white space
    // Other characters by code point: no case folding, UTF-8 decoded.
    {"B", "a", kLess},
    {"z", "\u00e9", kLess},
    {"\u00e9", "\u4e00", kLess},
    {"-1", "1", kLess},
};

TEST(NaturalCompare, OrdersEachPairAndItsMirror) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.left << "\" vs \"" << c.right << '"');
    EXPECT_EQ(natural_compare(c.left, c.right), c.expected);
    EXPECT_EQ(natural_compare(c.right, c.left), 0 <=> c.expected);
  }
}

TEST(NaturalCompare, BadBytesStayDistinctAndOrdered) {
  EXPECT_EQ(natural_compare("a\xff", "a\xfe"), kGreater);
  EXPECT_EQ(natural_compare("a\xff", "a\U0010FFFF"), kGreater);
  EXPECT_EQ(natural_compare("a\xc3", "a\xc3"), kEqual);
}

}  // namespace
}  // namespace qcli::util
