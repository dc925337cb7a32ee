// Shortest round-trip digits come from std::to_chars; only the layout is ours.

#include "client/json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qcli::client::json {
namespace {

struct Decimal {
  std::string digits;  // significant digits, no point
  int exponent = 0;    // value = d.ddd x 10^exponent
};

// Scientific to_chars without a precision yields the shortest digits that round-trip. Example:
// 123.5 gives "1.235e+02", so digits "1235" and exponent 2, and atoi accepts the "+02". The caller
// passes only finite, nonzero magnitudes.
Decimal shortest_decimal(double magnitude) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  Decimal decimal;
  for (const char c : text.substr(0, e)) {
    if (c != '.') decimal.digits.push_back(c);
  }
  decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return decimal;
}

// 0.00012 (digits "12", exponent -4) gives "0." plus three zeros plus "12". 1500 ("15", 3) gives
// "15" plus two zeros plus ".0". 123.5 ("1235", 2) splits after three digits into "123.5".
void append_positional(std::string& out, const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else if (d.exponent + 1 >= count) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    out += ".0";
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
    out.push_back('.');
    out.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
  }
}

// The point appears only with more than one digit: 1e16 gives "1e16", and 1.5e-7 gives "1.5e-7".
void append_exponent_form(std::string& out, const Decimal& d) {
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  out.push_back('e');
  out += std::to_string(d.exponent);
}

}  // namespace

// The sign comes from signbit, so -0.0 prints "-0.0" and -inf prints "-inf", while NaN never gets
// a sign.
void append_float(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    out += "inf";
  } else if (magnitude == 0) {
    out += "0.0";
  } else if (magnitude >= 1e-5 && magnitude < 1e16) {
    append_positional(out, shortest_decimal(magnitude));
  } else {
    append_exponent_form(out, shortest_decimal(magnitude));
  }
}

}  // namespace qcli::client::json
