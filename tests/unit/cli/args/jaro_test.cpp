/*
 * Checks the jaro score on known pairs, its symmetry and its counting of characters rather than
 * bytes, and checks most_similar, which returns the best-scoring name only when its score clears a
 * threshold that exactly 2/3 does not, choosing the later name on a tie.
 */
#include "cli/args/jaro.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace qcli::args {
namespace {

TEST(Jaro, KnownPairs) {
  EXPECT_NEAR(jaro("martha", "marhta"), 0.944444444, 1e-9);
  EXPECT_NEAR(jaro("dixon", "dicksonx"), 0.766666667, 1e-9);
  EXPECT_NEAR(jaro("jones", "johnson"), 0.790476190, 1e-9);
  // Six matches and no transpositions: 6/6 for "update", 6/17 for the longer word, and 1 for the
  // transposition term.
  EXPECT_NEAR(jaro("update", "update-kubeconfig"), (1.0 + 6.0 / 17.0 + 1.0) / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(jaro("abc", "xyz"), 0.0);
  EXPECT_DOUBLE_EQ(jaro("same", "same"), 1.0);
  EXPECT_DOUBLE_EQ(jaro("a", "a"), 1.0);
  EXPECT_DOUBLE_EQ(jaro("", ""), 1.0);
  // An empty side against a non-empty one scores 0, while two empty strings score 1.
  EXPECT_DOUBLE_EQ(jaro("", "a"), 0.0);
  EXPECT_DOUBLE_EQ(jaro("a", ""), 0.0);
}

TEST(Jaro, IsSymmetric) {
  EXPECT_DOUBLE_EQ(jaro("crate", "trace"), jaro("trace", "crate"));
  EXPECT_DOUBLE_EQ(jaro("--jsn", "json"), jaro("json", "--jsn"));
}

TEST(Jaro, CountsCharactersNotBytes) {
  // Three of four characters match in place; compared as bytes the lengths would differ.
  EXPECT_NEAR(jaro("café", "cafe"), (0.75 + 0.75 + 1.0) / 3.0, 1e-12);
  // Two multi-byte characters on each side still match one for one.
  EXPECT_DOUBLE_EQ(jaro("日本", "日本"), 1.0);
}

TEST(MostSimilar, PicksTheHighestAboveThreshold) {
  std::array<std::string_view, 4> names{"list", "create", "delete", "help"};
  EXPECT_EQ(most_similar("lst", names), "list");
  EXPECT_EQ(most_similar("delet", names), "delete");
  EXPECT_EQ(most_similar("zzz", names), std::nullopt);
}

TEST(MostSimilar, PrefersTheLaterOfEqualScores) {
  std::array<std::string_view, 2> names{"abx", "aby"};
  ASSERT_DOUBLE_EQ(jaro("ab", "abx"), jaro("ab", "aby"));
  // Both names score (2/2 + 2/3 + 1)/3 = 8/9 against "ab", so only the tie rule decides.
  EXPECT_EQ(most_similar("ab", names), "aby");
}

TEST(MostSimilar, NeedsMoreThanSevenTenths) {
  // jaro("ab", "ac") is exactly 2/3.
  std::array<std::string_view, 1> names{"ac"};
  EXPECT_EQ(most_similar("ab", names), std::nullopt);
  std::array<std::string_view, 0> none{};
  EXPECT_EQ(most_similar("ab", none), std::nullopt);
}

}  // namespace
}  // namespace qcli::args
