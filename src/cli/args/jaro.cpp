/*
 * Computes Jaro similarity over code points and uses it to pick the closest candidate for a
 * mistyped word.
 */
#include "cli/args/jaro.h"

#include <algorithm>
#include <vector>

#include "base/utf8.h"

namespace qcli::args {

namespace {

constexpr double kSimilarAbove = 0.7;

}  // namespace

double jaro(std::string_view a_text, std::string_view b_text) {
  std::vector<char32_t> a = base::code_points(a_text);
  std::vector<char32_t> b = base::code_points(b_text);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;

  // Matches may lie at most half the longer length minus one apart; lengths 5 and 8 allow a
  // distance of 3.
  std::size_t search_range = std::max(a.size(), b.size()) / 2;
  search_range = search_range > 0 ? search_range - 1 : 0;
  std::vector<bool> a_matched(a.size(), false);
  std::vector<bool> b_matched(b.size(), false);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t low = i > search_range ? i - search_range : 0;
    std::size_t high = std::min(b.size(), i + search_range + 1);
    for (std::size_t j = low; j < high; ++j) {
      // Each character of b matches at most once, and a takes the first free match inside its
      // window.
      if (!b_matched[j] && a[i] == b[j]) {
        a_matched[i] = b_matched[j] = true;
        ++matches;
        break;
      }
    }
  }
  if (matches == 0) return 0.0;

  std::size_t transpositions = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  transpositions /= 2;

  auto m = static_cast<double>(matches);
  // For "martha" and "marhta" there are 6 matches and 2 positions out of order, which count as 1
  // transposition, giving (1 + 1 + 5/6) / 3 ≈ 0.944.
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
          static_cast<double>(matches - transpositions) / m) /
         3.0;
}

std::optional<std::string_view> most_similar(std::string_view word,
                                             std::span<const std::string_view> candidates) {
  std::optional<std::string_view> best;
  double best_score = 0;
  for (std::string_view candidate : candidates) {
    double score = jaro(word, candidate);
    // A score must be strictly above 0.7, and the >= lets a later candidate with an equal score
    // replace the earlier one.
    if (score > kSimilarAbove && (!best || score >= best_score)) {
      best = candidate;
      best_score = score;
    }
  }
  return best;
}

}  // namespace qcli::args
