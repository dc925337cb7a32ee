/*
 * Decodes UTF-8 through ICU's U8_NEXT and builds both validation and lossy repair on one scan,
 * `first_ill_formed`, which leaps ASCII runs a word at a time and decodes only what follows them;
 * `append_lossy` then copies each well-formed stretch whole and writes one U+FFFD per maximal
 * subpart.
 */
#include "base/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace qcli::base {
namespace {

// Skips the ASCII run at `at` eight bytes at a time: bodies are mostly ASCII.
std::size_t skip_ascii(std::string_view s, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (at + 8 <= s.size()) {
    std::uint64_t word;
    // memcpy reads the word without an alignment requirement; byte order does not matter, since
    // every byte's high bit is tested at once.
    std::memcpy(&word, s.data() + at, sizeof word);
    if (word & kHighBits) break;
    at += 8;
  }
  while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80) ++at;
  return at;
}

// Where the first ill-formed sequence at or after `at` starts; the size when there is none.
std::size_t first_ill_formed(std::string_view bytes, std::size_t at) {
  while ((at = skip_ascii(bytes, at)) < bytes.size()) {
    const Utf8Step step = decode_utf8(bytes, at);
    // Only reached at a byte of 0x80 or above, so ASCII is never passed to the decoder.
    if (!step.scalar) return at;
    at += step.length;
  }
  return bytes.size();
}

// Appends `bytes` from `at` on, each ill-formed subpart replaced.
void append_lossy(std::string& out, std::string_view bytes, std::size_t at) {
  while (at < bytes.size()) {
    const std::size_t bad = first_ill_formed(bytes, at);
    out.append(bytes.substr(at, bad - at));
    if (bad == bytes.size()) return;
    out += kReplacementCharacter;
    // A maximal subpart can span several bytes: E2 82 followed by 41 yields one U+FFFD for E2 82,
    // and the scan resumes at 41.
    at = bad + decode_utf8(bytes, bad).length;
  }
}

}  // namespace

Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  auto i = static_cast<std::int64_t>(pos);
  UChar32 c = 0;
  // ICU's U8_NEXT stops after the maximal subpart of an ill-formed sequence.
  U8_NEXT(bytes, i, length, c);
  const auto read = static_cast<std::size_t>(i) - pos;
  // U8_NEXT leaves a negative value for ill-formed bytes but still advances at least one byte.
  if (c < 0) return {std::nullopt, read};
  return {static_cast<char32_t>(c), read};
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const Utf8Step step = decode_utf8(text, pos);
  if (!step.scalar) return kInvalidBase + static_cast<unsigned char>(text[pos++]);
  pos += step.length;
  return *step.scalar;
}

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  // Each unit consumes at least one byte, so the byte count bounds the unit count.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_code_point(text, pos));
  return out;
}

void append_utf8(std::string& out, char32_t scalar) {
  auto unit = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  // Chosen by encoded length; for example U+00E9 gives 0xC0|0x03 and 0x80|0x29, the bytes C3 A9.
  if (scalar < 0x80) {
    out += unit(scalar);
  } else if (scalar < 0x800) {
    out += unit(0xC0 | (scalar >> 6));
    out += unit(0x80 | (scalar & 0x3F));
  } else if (scalar < 0x10000) {
    out += unit(0xE0 | (scalar >> 12));
    out += unit(0x80 | ((scalar >> 6) & 0x3F));
    out += unit(0x80 | (scalar & 0x3F));
  } else {
    out += unit(0xF0 | (scalar >> 18));
    out += unit(0x80 | ((scalar >> 12) & 0x3F));
    out += unit(0x80 | ((scalar >> 6) & 0x3F));
    out += unit(0x80 | (scalar & 0x3F));
  }
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy(out, bytes, 0);
  return out;
}

std::string decode_owned_utf8_lossy(std::string&& bytes) {
  const std::size_t bad = first_ill_formed(bytes, 0);
  // Valid input hands back the caller's own buffer; otherwise the clean prefix is copied once and
  // repair resumes at the first bad byte without rescanning it.
  if (bad == bytes.size()) return std::move(bytes);
  std::string out;
  out.reserve(bytes.size());
  out.append(std::string_view(bytes).substr(0, bad));
  append_lossy(out, bytes, bad);
  return out;
}

bool is_valid_utf8(std::string_view text) {
  return first_ill_formed(text, 0) == text.size();
}

}  // namespace qcli::base
