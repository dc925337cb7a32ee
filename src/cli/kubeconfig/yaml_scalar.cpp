/*
 * Decides what the text of a plain, untagged scalar means under the YAML 1.2 core schema, and
 * which texts must be quoted when written. resolve_plain_scalar tries null, then boolean, then
 * number, and otherwise keeps the text. parse_number_form tries the integer forms before the
 * floating-point ones, so a decimal integer that does not fit 64 bits is read as a float.
 * needs_quotes reuses these same tests and adds the wider YAML 1.1 forms, so that other readers
 * also read a written text back unchanged.
 */
#include "cli/kubeconfig/yaml_scalar.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace qcli::kubeconfig {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool one_of(std::string_view text, std::initializer_list<std::string_view> forms) {
  return std::find(forms.begin(), forms.end(), text) != forms.end();
}

// from_chars stops at a character it cannot read and reports values past 64 bits as out of range;
// either case, or an empty digit string, gives nothing. "1F" in base 16 gives 31, while "1G" gives
// nothing.
std::optional<std::uint64_t> unsigned_in_base(std::string_view digits, int base) {
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<YamlNumber> integer_form(std::string_view text) {
  // Only the lowercase prefixes count; "0X1F" fails the decimal digits below and, since it is not
  // a float either, stays text.
  if (text.starts_with("0o") || text.starts_with("0x")) {
    const auto value = unsigned_in_base(text.substr(2), text[1] == 'o' ? 8 : 16);
    if (!value) return std::nullopt;
    return YamlNumber{*value, std::string(text)};
  }
  const bool negative = text.starts_with('-');
  std::string_view digits = text;
  if (negative || text.starts_with('+')) digits.remove_prefix(1);
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  const auto magnitude = unsigned_in_base(digits, 10);
  if (!magnitude) return std::nullopt;
  // Positive values and "-0" keep the unsigned magnitude; only a nonzero negative becomes a signed
  // value.
  if (!negative || *magnitude == 0) return YamlNumber{*magnitude, std::string(text)};
  constexpr std::uint64_t kLowest = std::uint64_t{1} << 63;
  // The magnitude of the lowest signed value, 2^63, is allowed; "-9223372036854775809" is refused
  // here and is then read as a float by parse_number_form.
  if (*magnitude > kLowest) return std::nullopt;
  // Two's complement of the magnitude, without overflowing a signed value at -2^63.
  const auto value = static_cast<std::int64_t>(~*magnitude + 1);
  return YamlNumber{value, std::string(text)};
}

// Digits from `at` on; returns how many.
std::size_t digit_run(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - at;
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool is_decimal_float(std::string_view text) {
  // Some traces: "1." has whole 1 and fraction 0 and is accepted; ".5" has whole 0 and fraction 1;
  // "." has neither, and "1e" has no exponent digits, so both are refused.
  std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  const std::size_t whole = digit_run(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = digit_run(text, at + 1);
    at += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t exponent = digit_run(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

// The value of a text that is_decimal_float accepts; beyond the range of a double it is an
// infinity or zero, as the C library rounds it.
double decimal_float_value(std::string_view text) {
  // The grammar allows a leading '+', but from_chars does not accept one, so it is dropped first.
  const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  double value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // When the value is out of range, from_chars leaves it unset, so strtod_l supplies the rounded
  // infinity or zero. Its "C" numeric locale is made once and keeps '.' as the decimal point
  // whatever the process locale is.
  if (error != std::errc::result_out_of_range) return value;
  static const locale_t c_numbers = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  const std::string terminated(digits);
  return strtod_l(terminated.c_str(), nullptr, c_numbers);
}

std::optional<YamlNumber> float_form(std::string_view text) {
  if (is_decimal_float(text)) return YamlNumber{decimal_float_value(text), std::string(text)};
  const bool negative = text.starts_with('-');
  // A sign is allowed before ".inf" only; ".nan" is matched against the whole text, so "-.nan" is
  // not a number.
  const std::string_view unsigned_text = negative || text.starts_with('+') ? text.substr(1) : text;
  if (one_of(unsigned_text, {".inf", ".Inf", ".INF"})) {
    const double infinity = std::numeric_limits<double>::infinity();
    return YamlNumber{negative ? -infinity : infinity, std::string(text)};
  }
  if (one_of(text, {".nan", ".NaN", ".NAN"})) {
    return YamlNumber{std::numeric_limits<double>::quiet_NaN(), std::string(text)};
  }
  return std::nullopt;
}

// Numbers as YAML 1.1 readers see them: signs, digits in any base, "_" separators, sexagesimal
// ":" parts and exponents. Broader than any one grammar, which only quotes a little more.
bool looks_numeric_to_yaml_1_1(std::string_view text) {
  // For example, "0777", "1_000", "12:30" and ".5" start like a number and use only number
  // characters, so they are caught; "abc" and "-" are not.
  std::string_view body = text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
  const bool starts_number =
      !body.empty() &&
      (is_digit(body[0]) || (body.size() > 1 && body[0] == '.' && is_digit(body[1])));
  constexpr std::string_view kNumberCharacters = "0123456789abcdefABCDEFxXoO_.:+-";
  return starts_number && body.find_first_not_of(kNumberCharacters) == std::string_view::npos;
}

// YYYY-..., the start of every YAML 1.1 timestamp.
bool looks_like_date(std::string_view text) {
  // Four digits, then '-', then anything more: "1234-x" counts, but "1234" alone does not (it is
  // quoted as a number anyway).
  return text.size() > 4 && digit_run(text, 0) == 4 && text[4] == '-';
}

}  // namespace

bool is_null_form(std::string_view text) {
  // The empty text counts as null, so an empty plain scalar resolves to null.
  return one_of(text, {"", "~", "null", "Null", "NULL"});
}

std::optional<bool> parse_bool_form(std::string_view text) {
  if (one_of(text, {"true", "True", "TRUE"})) return true;
  if (one_of(text, {"false", "False", "FALSE"})) return false;
  return std::nullopt;
}

std::optional<YamlNumber> parse_number_form(std::string_view text) {
  if (auto integer = integer_form(text)) return integer;
  return float_form(text);
}

YamlValue resolve_plain_scalar(std::string_view text) {
  // Null is tested before anything else, so "" or "~" is never read as text.
  if (is_null_form(text)) return YamlValue(YamlNull{});
  if (const auto boolean = parse_bool_form(text)) return YamlValue(*boolean);
  if (auto number = parse_number_form(text)) return YamlValue(std::move(*number));
  return YamlValue(std::string(text));
}

bool needs_quotes(std::string_view text) {
  // Besides the core forms, the YAML 1.1 booleans such as "y", "yes", "on" and "off", the keys
  // "<<" and "=", and texts that look like 1.1 numbers or dates are all quoted.
  if (is_null_form(text) || parse_bool_form(text) || parse_number_form(text)) return true;
  return one_of(text, {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO", "on", "On", "ON",
                       "off", "Off", "OFF", "<<", "="}) ||
         looks_numeric_to_yaml_1_1(text) || looks_like_date(text);
}

}  // namespace qcli::kubeconfig
