#pragma once
// Jaro similarity, used to name a similar argument, subcommand or value in usage errors.

#include <optional>
#include <span>
#include <string_view>

namespace qcli::args {

// Similarity of two UTF-8 texts in [0, 1], compared by Unicode scalar value; two empty texts
// are equal (1), one empty text matches nothing (0).
double jaro(std::string_view a, std::string_view b);

// The candidate most similar to `word` among those scoring above 0.7; of equal scores the later.
std::optional<std::string_view> most_similar(std::string_view word,
                                             std::span<const std::string_view> candidates);

}  // namespace qcli::args
