#include "client/http/utf8_lossy.h"

#include <cstddef>

namespace qcli::client::http {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct LeadByte {
  std::size_t length;        // bytes of the whole sequence; 0 for a byte that cannot lead
  unsigned char second_min;  // range of the byte after the lead
  unsigned char second_max;
};

LeadByte lead_byte(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  if (c == 0xED) return {3, 0x80, 0x9F};  // no UTF-16 surrogates
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

// Length of the valid sequence at `at`, or 0 with `consumed` set to the maximal invalid prefix.
std::size_t valid_sequence(std::string_view s, std::size_t at, std::size_t& consumed) {
  const LeadByte lead = lead_byte(static_cast<unsigned char>(s[at]));
  consumed = 1;
  if (lead.length == 0) return 0;
  for (std::size_t k = 1; k < lead.length; ++k) {
    if (at + k >= s.size()) return 0;
    auto c = static_cast<unsigned char>(s[at + k]);
    unsigned char lo = k == 1 ? lead.second_min : 0x80;
    unsigned char hi = k == 1 ? lead.second_max : 0xBF;
    if (c < lo || c > hi) return 0;
    consumed = k + 1;
  }
  return lead.length;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += bytes[i++];
      continue;
    }
    std::size_t consumed = 0;
    if (std::size_t n = valid_sequence(bytes, i, consumed)) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += kReplacement;
      i += consumed;
    }
  }
  return out;
}

}  // namespace qcli::client::http
