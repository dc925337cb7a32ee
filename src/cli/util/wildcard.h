#pragma once
// Shell-style wildcards over whole names: '*' stands for any run of characters, the empty one
// included, '?' for exactly one character; every other character stands for itself, compared by
// exact code point (case matters). There is no escape: '*' and '?' are always wildcards.

#include <span>
#include <string_view>

namespace qcli::util {

// Whether the whole of `name` matches the whole of `pattern`. Takes time proportional to the
// product of the lengths at worst, however many stars the pattern holds.
bool wildcard_match(std::span<const char32_t> pattern, std::span<const char32_t> name);

// The same over UTF-8 texts, character by character. A byte that belongs to no well-formed
// sequence is one character of its own, equal only to the same byte: '?' matches it, and a
// pattern holding it matches names holding that byte there.
bool name_matches_pattern(std::string_view pattern, std::string_view name);

}  // namespace qcli::util
