#include "client/http/utf8_lossy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Skips the ASCII run at `at` eight bytes at a time.
std::size_t skip_ascii(std::string_view s, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (at + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + at, sizeof word);
    if (word & kHighBits) break;
    at += 8;
  }
  while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80) ++at;
  return at;
}

// Appends `bytes` from `at` on, decoded.
void append_lossy(std::string& out, std::string_view bytes, std::size_t at) {
  while (at < bytes.size()) {
    std::size_t ascii_end = skip_ascii(bytes, at);
    out.append(bytes.substr(at, ascii_end - at));
    at = ascii_end;
    if (at == bytes.size()) return;
    std::size_t consumed = 0;
    if (std::size_t n = valid_sequence(bytes, at, consumed)) {
      out.append(bytes.substr(at, n));
      at += n;
    } else {
      out += kReplacement;
      at += consumed;
    }
  }
}

// Where the first invalid sequence of `bytes` starts; its size when there is none.
std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while ((at = skip_ascii(bytes, at)) < bytes.size()) {
    std::size_t consumed = 0;
    std::size_t n = valid_sequence(bytes, at, consumed);
    if (n == 0) return at;
    at += n;
  }
  return bytes.size();
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy(out, bytes, 0);
  return out;
}

std::string decode_utf8_lossy(std::string&& bytes) {
  const std::size_t invalid = first_invalid_utf8(bytes);
  if (invalid == bytes.size()) return std::move(bytes);
  std::string out;
  out.reserve(bytes.size());
  out.append(std::string_view(bytes).substr(0, invalid));
  append_lossy(out, bytes, invalid);
  return out;
}

}  // namespace qcli::client::http
