#include "cli/util/wildcard.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace qcli::util {
namespace {

struct Case {
  std::string_view pattern;
  std::string_view name;
  bool matches;
};

const Case kCases[] = {
    // Empty pattern and name.
    {"", "", true},
    {"", "a", false},
    {"a", "", false},
    {"?", "", false},
    // A star takes any run, the empty one included.
    {"*", "", true},
    {"*", "gpu-node-7", true},
    {"dev-*", "dev-", true},
    {"dev-*", "dev-gpu", true},
    {"dev-*", "Dev-gpu", false},
    {"dev-*", "dev", false},
    {"*-gpu", "dev-gpu", true},
    {"*-gpu", "dev-gpus", false},
    // '?' is exactly one character.
    {"gpu-?", "gpu-1", true},
    {"gpu-?", "gpu-10", false},
    {"gpu-?", "gpu-", false},
    // One character whatever its encoded length.
    {"?", "\u00e9", true},
    {"?", "\u65e5", true},
    {"?", "\U0001F600", true},
    {"??", "\u00e9", false},
    {"a?c", "a\u00e9c", true},
    {"\u00e9*", "\u00e9x", true},
    {"e*", "\u00e9x", false},
    {"*\u65e5?", "x\u65e5\U0001F600", true},
    // Runs of stars act as one.
    {"**", "", true},
    {"a**b", "ab", true},
    {"a***b", "axyzb", true},
    {"*?*", "", false},
    {"*?*", "x", true},
    {"*??*", "x", false},
    {"a*", "", false},
    // The latest star has to give back what it took.
    {"*aab", "aaab", true},
    {"*ab*ab", "abxabyab", true},
    {"*ab*ab", "abxaby", false},
    {"a*b*c", "abcbc", true},
    {"a*b?c", "axbbxbyc", true},
    // No escape: a backslash is a plain character and '*' stays a wildcard.
    {"\\*", "\\anything", true},
    {"\\*", "*", false},
    {"*", "?*", true},
    {"?", "*", true},
    // A byte outside any well-formed sequence is one character equal only to itself.
    {"?", "\xff", true},
    {"\xff", "\xff", true},
    {"\xff", "\xfe", false},
    {"\xff", "\u00ff", false},
    {"?", "\xe2\x82", false},
    {"??", "\xe2\x82", true},
    {"a*\xc3", "ab\xc3", true},
};

TEST(WildcardTest, MatchesTheTable) {
  for (const Case& c : kCases) {
    EXPECT_EQ(name_matches_pattern(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

// Many stars over a long name: a search that retried every star would never end here.
TEST(WildcardTest, ManyStarsOverALongName) {
  std::string pattern;
  for (int i = 0; i < 30; ++i) pattern += "*a";
  const std::string name(10'000, 'a');
  EXPECT_TRUE(name_matches_pattern(pattern, name));
  EXPECT_FALSE(name_matches_pattern(pattern + "b", name));
  EXPECT_TRUE(name_matches_pattern(pattern + "*", name + "b"));
  EXPECT_FALSE(name_matches_pattern(pattern, std::string(29, 'a')));
}

// The search as first described: walk both from the start; at a star try every split of the rest
// of the name, shortest first.
bool recursive_match(std::span<const char32_t> pattern, std::span<const char32_t> name) {
  const std::size_t m = pattern.size();
  const std::size_t n = name.size();
  for (std::size_t i = 0; i < m; ++i) {
    if (pattern[i] == U'?') {
      if (i == n) return false;
    } else if (pattern[i] == U'*') {
      for (std::size_t j = 0; j <= n - i; ++j) {
        if (recursive_match(pattern.subspan(i + 1), name.subspan(i + j))) return true;
      }
      return false;
    } else if (i == n || pattern[i] != name[i]) {
      return false;
    }
  }
  return n == m;
}

std::string random_text(std::mt19937& rng) {
  static constexpr std::string_view kUnits[] = {"a", "b", "*", "?", "\u00e9"};
  std::string text;
  for (auto length = rng() % 8; length > 0; --length) text += kUnits[rng() % 5];
  return text;
}

TEST(WildcardTest, AgreesWithTheRecursiveSearch) {
  std::mt19937 rng(20261214);
  int matched = 0;
  constexpr int kPairs = 200'000;
  for (int i = 0; i < kPairs; ++i) {
    const std::string pattern = random_text(rng);
    const std::string name = random_text(rng);
    const bool expected = recursive_match(base::code_points(pattern), base::code_points(name));
    ASSERT_EQ(name_matches_pattern(pattern, name), expected)
        << "pattern \"" << pattern << "\" name \"" << name << "\"";
    matched += expected ? 1 : 0;
  }
  // Both answers must be common, or the comparison proves little.
  EXPECT_GT(matched, kPairs / 20);
  EXPECT_LT(matched, kPairs - kPairs / 20);
}

}  // namespace
}  // namespace qcli::util
