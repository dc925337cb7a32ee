/*
 * Turns option text into doubles and 32-bit integers, each refusal carrying the message the user
 * sees. Floats take an optional sign, then "inf", "infinity" or "nan" in any letter case, or a
 * decimal literal that is_decimal_literal vets and std::from_chars converts; the sign is reapplied
 * at the end. Literals beyond double's range become infinity or zero as overflows decides.
 * Integers are accumulated as 64-bit with overflow checks, then narrowed to the option's range.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "base/try.h"
#include "cli/args/value_parsers.h"

namespace qcli::args {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `word` must already be lowercase, since only `text` is folded, and only ASCII letters are
// folded.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

std::size_t count_digits(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && is_digit(text[i])) ++i;
  return i - from;
}

// Digits with at most one point and at least one digit, then an optional exponent.
bool is_decimal_literal(std::string_view text) {
  // Signs are not accepted here, so callers strip them first. For "1.5e-3", the point and two
  // digits bring i to 3, "e" and "-" bring it to 5, and one exponent digit ends exactly at the
  // size. ".5" and "5." pass; ".", "1e" and "1e+" do not.
  std::size_t i = count_digits(text, 0);
  std::size_t digits = i;
  if (i < text.size() && text[i] == '.') {
    std::size_t fraction = count_digits(text, i + 1);
    digits += fraction;
    i += 1 + fraction;
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (lower(text[i]) != 'e') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t exponent = count_digits(text, i);
  return exponent > 0 && i + exponent == text.size();
}

// Whether a literal the converter could not represent lies above the largest double rather
// than below the smallest: the decimal position of its first significant digit decides.
bool overflows(std::string_view literal) {
  // Expects a literal that passed is_decimal_literal, so an "e" is followed by at least one digit.
  std::size_t e = 0;
  while (e < literal.size() && lower(literal[e]) != 'e') ++e;
  std::string_view mantissa = literal.substr(0, e);
  long long exponent = 0;
  if (e < literal.size()) {
    std::size_t i = e + 1;
    bool negative = literal[i] == '-';
    if (literal[i] == '+' || literal[i] == '-') ++i;
    for (; i < literal.size(); ++i) {
      exponent = std::min<long long>(exponent * 10 + (literal[i] - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  long long position = 0;  // digits before the point, counted from the first significant one
  bool seen_significant = false;
  bool after_point = false;
  for (char c : mantissa) {
    if (c == '.') {
      after_point = true;
    } else if (!seen_significant && c == '0') {
      if (after_point) --position;
    } else if (!seen_significant) {
      seen_significant = true;
      if (!after_point) ++position;
    } else if (!after_point) {
      ++position;
    }
  }
  // For "123e400" the position is 3 and the sum 403, so the value is too large. For "0.00012e-400"
  // the three zeros after the point make the position -3 and the sum -403, so it is too small.
  return position + exponent > 0;
}

std::expected<double, std::string> convert_decimal(std::string_view literal) {
  double value = 0;
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value,
                                   std::chars_format::general);
  // Out-of-range results are unsigned here; parse_float restores the sign, so "-1e999" yields
  // negative infinity and "-1e-999" negative zero.
  if (ec == std::errc::result_out_of_range) {
    return overflows(literal) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (ec != std::errc() || end != literal.data() + literal.size()) {
    return std::unexpected(std::string("invalid float literal"));
  }
  return value;
}

std::expected<double, std::string> parse_float(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("cannot parse float from empty string"));
  // Only one sign character is stripped: "-" alone leaves an empty body and "--1" a body of "-1",
  // and both are refused as invalid literals.
  bool negative = text.front() == '-';
  std::string_view body = text;
  if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
  double magnitude = 0;
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(body, "nan")) {
    magnitude = std::numeric_limits<double>::quiet_NaN();
  } else if (is_decimal_literal(body)) {
    auto converted = convert_decimal(body);
    QCLI_TRY(converted);
    magnitude = *converted;
  } else {
    return std::unexpected(std::string("invalid float literal"));
  }
  return negative ? std::copysign(magnitude, -1.0) : magnitude;
}

}  // namespace

std::expected<double, std::string> parse_price(std::string_view text) {
  // Only one "$" is removed: "$$1" is refused, and "$" alone reaches parse_float as an empty
  // string.
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  return parse_float(text);
}

std::expected<double, std::string> parse_price_limit(std::string_view text) {
  auto price = parse_price(text);
  QCLI_TRY(price);
  // "-0" passes this check because -0.0 is not below 0; it then becomes +0.0.
  if (!std::isfinite(*price) || *price < 0) {
    return std::unexpected(std::string("price must be a finite number of at least 0"));
  }
  return *price + 0.0;  // -0.0 + 0.0 is +0.0, shown as "0.00"
}

namespace {

std::expected<std::int64_t, std::string> parse_i64(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("cannot parse integer from empty string"));
  bool negative = text.front() == '-';
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  // A bare "+" or "-" leaves nothing to read, and a second sign, as in "-+5", is refused below as
  // an invalid digit.
  if (digits.empty()) return std::unexpected(std::string("invalid digit found in string"));
  // Accumulated with the sign applied, so that the most negative value is reachable; digits are
  // checked in order, so an overflow before a bad character is reported as the overflow.
  std::int64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::unexpected(std::string("invalid digit found in string"));
    int digit = c - '0';
    if (negative) {
      // The bound truncates toward zero. With the value at -922337203685477580, digit 8 gives a
      // bound equal to the value and reaches the minimum. Digit 9 gives a bound of
      // -922337203685477579; the value is below it, so the digit is refused.
      if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) {
        return std::unexpected(std::string("number too small to fit in target type"));
      }
      value = value * 10 - digit;
    } else {
      if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
        return std::unexpected(std::string("number too large to fit in target type"));
      }
      value = value * 10 + digit;
    }
  }
  return value;
}

// The refusal names the range the option itself accepts, whichever bound the number missed.
std::expected<std::int32_t, std::string> parse_i32_in(std::string_view text, std::int32_t low) {
  auto value = parse_i64(text);
  QCLI_TRY(value);
  constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
  // e.g. parse_count("0") gives "0 is not in 1..=2147483647"; a number outside the 64-bit range
  // gets parse_i64's message instead.
  if (*value < low || *value > high) {
    return std::unexpected(std::to_string(*value) + " is not in " + std::to_string(low) +
                           "..=" + std::to_string(high));
  }
  return static_cast<std::int32_t>(*value);
}

}  // namespace

std::expected<std::int32_t, std::string> parse_i32(std::string_view text) {
  return parse_i32_in(text, std::numeric_limits<std::int32_t>::min());
}

std::expected<std::int32_t, std::string> parse_count(std::string_view text) {
  return parse_i32_in(text, 1);
}

}  // namespace qcli::args
