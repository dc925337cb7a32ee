// `name_matches_pattern` with a pattern of 30 stars, each followed by "a", then "b", against a
// name of 10,000 "a": no match, found only after every way of placing the stars has been ruled out.
// Goal: under 1 ms. For contrast, the plain recursive search that tries every split at every
// star, given at most 1 s per call: on the same input it is cut off, and on a 40-character name
// its time grows by orders of magnitude with every two stars added.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "cli/util/wildcard.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kCutOff = std::chrono::seconds(1);

// The recursive search, giving up (none) once the deadline has passed.
class CutRecursion {
 public:
  explicit CutRecursion(Clock::time_point deadline) : deadline_(deadline) {}

  std::optional<bool> match(std::span<const char32_t> pattern, std::span<const char32_t> name) {
    if (++calls_ % 4096 == 0 && Clock::now() > deadline_) return std::nullopt;
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == U'*') return match_star(pattern.subspan(i + 1), name.subspan(i));
      if (i == n || (pattern[i] != U'?' && pattern[i] != name[i])) return false;
    }
    return n == pattern.size();
  }

 private:
  std::optional<bool> match_star(std::span<const char32_t> rest, std::span<const char32_t> name) {
    for (std::size_t j = 0; j <= name.size(); ++j) {
      const std::optional<bool> found = match(rest, name.subspan(j));
      if (!found || *found) return found;
    }
    return false;
  }

  Clock::time_point deadline_;
  unsigned long calls_ = 0;
};

std::string star_pattern(int stars) {
  std::string pattern;
  for (int i = 0; i < stars; ++i) pattern += "*a";
  return pattern + "b";
}

// Median seconds of `rounds` calls of the fast match.
double time_fast(const std::string& pattern, const std::string& name, int rounds) {
  std::vector<double> times;
  bool matched = false;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    matched |= qcli::util::name_matches_pattern(pattern, name);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (matched) std::printf("unexpected match\n");
  std::ranges::sort(times);
  return times[times.size() / 2];
}

// Seconds of one recursive call, or none when it was cut off.
std::optional<double> time_recursive(const std::string& pattern, const std::string& name) {
  const std::vector<char32_t> p = qcli::base::code_points(pattern);
  const std::vector<char32_t> n = qcli::base::code_points(name);
  const auto start = Clock::now();
  CutRecursion search(start + kCutOff);
  if (!search.match(p, n)) return std::nullopt;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void print_row(const char* label, int stars, std::size_t length, double fast,
               std::optional<double> recursive) {
  std::printf("%-10s %2d stars, %5zu chars: %9.4f ms", label, stars, length, fast * 1e3);
  if (recursive)
    std::printf("   recursive %10.4f ms\n", *recursive * 1e3);
  else
    std::printf("   recursive  cut off after %.0f s\n",
                std::chrono::duration<double>(kCutOff).count());
}

}  // namespace

int main() {
  const std::string pattern = star_pattern(30);
  const std::string name(10'000, 'a');
  const double fast = time_fast(pattern, name, 101);
  print_row("goal", 30, name.size(), fast, time_recursive(pattern, name));
  std::printf("goal: under 1 ms: %s\n", fast < 1e-3 ? "met" : "MISSED");

  const std::string short_name(40, 'a');
  for (int stars = 2; stars <= 12; stars += 2) {
    const std::string small = star_pattern(stars);
    const std::optional<double> recursive = time_recursive(small, short_name);
    print_row("growth", stars, short_name.size(), time_fast(small, short_name, 101), recursive);
    if (!recursive) break;
  }
  return fast < 1e-3 ? 0 : 1;
}
