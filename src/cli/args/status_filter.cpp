/*
 * Keeps the names and query texts of the status filters in one table indexed by the enumeration
 * value, and parses `--state` by exact comparison with the names. A miss becomes an invalid-value
 * usage error that lists every name and adds the most similar one as a tip when most_similar
 * offers one.
 */
#include <array>

#include "cli/args/jaro.h"
#include "cli/args/value_parsers.h"

namespace qcli::args {

namespace {

struct StatusFilterTexts {
  std::string_view name;
  std::string_view query_text;
};

// In the order of the enumeration.
constexpr std::array<StatusFilterTexts, kStatusFilterCount> kStatusFilters{{
    {"allocated", "Allocated"},
    {"pending", "pending"},
    {"open", "Open"},
    {"starting", "starting"},
    {"running", "running"},
    {"paused", "Paused"},
    {"preempting", "Preempting"},
    {"completed", "completed"},
    {"failed", "failed"},
    {"cancelled", "cancelled"},
}};

}  // namespace

std::string_view status_filter_name(StatusFilter value) {
  // The cast to an index relies on the table rows following the enumeration's declaration order.
  return kStatusFilters[static_cast<std::size_t>(value)].name;
}

std::string_view status_filter_query_text(StatusFilter value) {
  return kStatusFilters[static_cast<std::size_t>(value)].query_text;
}

std::expected<StatusFilter, UsageError> parse_status_filter(std::string_view text,
                                                            std::string_view arg_display) {
  std::array<std::string_view, kStatusFilterCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = kStatusFilters[i].name;
    // The comparison is case-sensitive: "Open" is refused, and the tip may then suggest "open".
    if (names[i] == text) return static_cast<StatusFilter>(i);
  }
  UsageError error{.kind = UsageErrorKind::InvalidValue,
                   .word = std::string(text),
                   .arg = std::string(arg_display)};
  error.items.assign(names.begin(), names.end());
  if (auto similar = most_similar(text, names)) {
    error.tips.push_back(Tip{.kind = TipKind::SimilarValue, .text = std::string(*similar)});
  }
  return std::unexpected(std::move(error));
}

}  // namespace qcli::args
