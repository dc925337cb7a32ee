// Numbers of the strict reader. Integers that fit 64 bits are kept exact; everything else is a
// float whose value only ever serves a message, so the slow exact conversion is fine there.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "client/json/cursor.h"

namespace qcli::client::json {
namespace {

constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal magnitude of a number text that from_chars found out of range: positive when the
// value overflowed, negative when it underflowed towards zero.
long long decimal_magnitude(const char* p, const char* end) {
  if (p < end && *p == '-') ++p;
  long long magnitude = 0;
  bool leading = true;
  bool fraction = false;
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      fraction = true;
      continue;
    }
    if (leading && *p == '0') {
      if (fraction) --magnitude;
      continue;
    }
    if (leading) {
      leading = false;
      if (fraction) --magnitude;
      continue;
    }
    if (!fraction) ++magnitude;
  }
  if (p < end) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long exponent = 0;
    for (; p < end; ++p) exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1'000'000'000);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

bool Cursor::read_number(Number& out) {
  return scan_number(&out);
}

// With `out` null the number is only checked for its form (a skipped value): the end of the text
// inside it is then an invalid number rather than a missing value, and its size is not checked.
bool Cursor::scan_number(Number* out) {
  const std::string_view eof_inside = out != nullptr ? kEofValue : kInvalidNumber;
  const char* start = p_;
  const bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_) return fail_here(eof_inside);
  const char first = *p_++;
  std::uint64_t significand = 0;
  bool exact = true;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_)) return fail_peeked(kInvalidNumber);
  } else if (is_digit(first)) {
    significand = static_cast<std::uint64_t>(first - '0');
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; p_ < end_ && is_digit(*p_); ++p_) {
      const auto digit = static_cast<std::uint64_t>(*p_ - '0');
      if (exact && significand > (kMax - digit) / 10) exact = false;
      if (exact) significand = significand * 10 + digit;
    }
  } else {
    return fail_here(kInvalidNumber);
  }
  if (p_ < end_ && *p_ == '.') {
    exact = false;
    ++p_;
    if (p_ == end_) return fail_here(eof_inside);
    if (!is_digit(*p_)) return fail_peeked(kInvalidNumber);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    exact = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return fail_here(eof_inside);
    if (!is_digit(*p_++)) return fail_here(kInvalidNumber);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (out == nullptr) return true;

  constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
  if (exact && !negative) {
    *out = Number{.kind = Number::Kind::Unsigned, .unsigned_value = significand};
    return true;
  }
  if (exact && significand != 0 && significand <= kMinMagnitude) {
    const auto value = significand == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(significand);
    *out = Number{.kind = Number::Kind::Negative, .negative_value = value};
    return true;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(start, p_, value);
  if (ec == std::errc::result_out_of_range) {
    if (decimal_magnitude(start, p_) > 0) return fail_here(kNumberOutOfRange);
    value = negative ? -0.0 : 0.0;
  }
  *out = Number{.kind = Number::Kind::Float, .float_value = value};
  return true;
}

}  // namespace qcli::client::json
