#pragma once
// Finding the end of the plain run of a JSON string: the first quote, backslash or control byte.
// Most strings of a response have no escape, so this loop is where reading spends its time.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qcli::client::json {

namespace detail {
struct PlainTable {
  bool special[256] = {};
  constexpr PlainTable() {
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    special[static_cast<unsigned char>('"')] = true;
    special[static_cast<unsigned char>('\\')] = true;
  }
};
inline constexpr PlainTable kPlain{};
}  // namespace detail

inline const char* scan_plain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i control_max = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i is_control = _mm_cmpeq_epi8(_mm_max_epu8(v, control_max), control_max);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), is_control);
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !detail::kPlain.special[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace qcli::client::json
