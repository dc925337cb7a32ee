#pragma once
// The shortest text that reads back as the same double: positional from 1e-5 up to below 1e16 in
// magnitude (always with a fractional part, "5.0"), else mantissa and exponent ("1e16", "1.5e-7").

#include <string>

namespace qcli::client::json {

void append_float(std::string& out, double value);

inline std::string float_text(double value) {
  std::string out;
  append_float(out, value);
  return out;
}

}  // namespace qcli::client::json
