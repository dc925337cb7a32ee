#include "cli/util/wildcard.h"

#include <cstddef>
#include <optional>

#include "base/utf8.h"

namespace qcli::util {

bool wildcard_match(std::span<const char32_t> pattern, std::span<const char32_t> name) {
  // Only the latest star needs retrying: whatever an earlier star could absorb, the latest one
  // can absorb just as well, so backing up further never finds a match the latest one misses.
  std::size_t p = 0;
  std::size_t n = 0;
  std::optional<std::size_t> star;  // the pattern position just after the latest star
  std::size_t star_from = 0;        // where in the name that star's run ends for now
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      star = ++p;
      star_from = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star) {
      p = *star;
      n = ++star_from;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool name_matches_pattern(std::string_view pattern, std::string_view name) {
  return wildcard_match(base::code_points(pattern), base::code_points(name));
}

}  // namespace qcli::util
