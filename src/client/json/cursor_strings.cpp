// Strings of the strict reader: plain runs are copied in one piece, escapes are resolved on the
// slow path only.

#include <cstdint>

#include "base/utf8.h"
#include "client/json/cursor.h"
#include "client/json/string_scan.h"

namespace qcli::client::json {
namespace {

constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kUnexpectedEndOfEscape = "unexpected end of hex escape";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the string that `p` is inside ends (its closing quote, or the end of the text), stepping
// over escaped quotes.
const char* raw_string_end(const char* p, const char* end) {
  for (;;) {
    p = scan_plain(p, end);
    if (p == end || *p == '"') return p;
    p += (*p == '\\' && end - p >= 2) ? 2 : 1;
  }
}

bool is_high_surrogate(std::uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

bool Cursor::read_string(std::string& out) {
  ++p_;
  const char* start = p_;
  p_ = scan_plain(p_, end_);
  if (p_ < end_ && *p_ == '"') {
    // Targets are fresh fields; appending to an empty string skips assign's aliasing checks.
    out.clear();
    out.append(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return true;
  }
  // Escapes only shorten a string, so its raw length is enough room for the decoded text.
  out.reserve(static_cast<std::size_t>(raw_string_end(p_, end_) - start));
  out.assign(start, p_);
  return read_string_tail(out);
}

bool Cursor::read_key(std::string_view& out) {
  ++p_;
  const char* start = p_;
  p_ = scan_plain(p_, end_);
  if (p_ < end_ && *p_ == '"') {
    out = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return true;
  }
  scratch_.assign(start, p_);
  if (!read_string_tail(scratch_)) return false;
  out = scratch_;
  return true;
}

// At a quote, backslash, control byte or the end, with the text so far in `out`.
bool Cursor::read_string_tail(std::string& out) {
  for (;;) {
    if (p_ == end_) return fail_here(kEofString);
    const char c = *p_++;
    if (c == '"') return true;
    if (c != '\\') return fail_here(kControlCharacter);
    if (!read_escape(out)) return false;
    const char* start = p_;
    p_ = scan_plain(p_, end_);
    out.append(start, p_);
  }
}

bool Cursor::read_escape(std::string& out) {
  if (p_ == end_) return fail_here(kEofString);
  switch (*p_++) {
    case '"':
      out.push_back('"');
      return true;
    case '\\':
      out.push_back('\\');
      return true;
    case '/':
      out.push_back('/');
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      return read_unicode_escape(out);
    default:
      return fail_here(kInvalidEscape);
  }
}

// After "\u". A code point above the basic plane comes as a high and a low surrogate escape.
bool Cursor::read_unicode_escape(std::string& out) {
  std::uint32_t unit = 0;
  if (!read_hex4(unit)) return false;
  if (is_low_surrogate(unit)) return fail_here(kLoneSurrogate);
  if (!is_high_surrogate(unit)) {
    base::append_utf8(out, unit);
    return true;
  }
  for (const char expected : {'\\', 'u'}) {
    if (p_ == end_) return fail_here(kEofString);
    if (*p_++ != expected) return fail_here(kUnexpectedEndOfEscape);
  }
  std::uint32_t low = 0;
  if (!read_hex4(low)) return false;
  if (!is_low_surrogate(low)) return fail_here(kLoneSurrogate);
  base::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

bool Cursor::read_hex4(std::uint32_t& out) {
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail_here(kEofString);
  }
  std::uint32_t value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit(p_[i]);
    valid = valid && digit >= 0;
    value = (value << 4) | static_cast<std::uint32_t>(digit & 0xF);
  }
  p_ += 4;
  if (!valid) return fail_here(kInvalidEscape);
  out = value;
  return true;
}

// Skipped strings are checked for their form only: escapes must be well-formed, but a \u escape
// is not decoded, so an unpaired surrogate in a dropped value is let through.
bool Cursor::skip_string() {
  ++p_;
  for (;;) {
    p_ = scan_plain(p_, end_);
    if (p_ == end_) return fail_here(kEofString);
    const char c = *p_++;
    if (c == '"') return true;
    if (c != '\\') return fail_here(kControlCharacter);
    if (!skip_escape()) return false;
  }
}

bool Cursor::skip_escape() {
  if (p_ == end_) return fail_here(kEofString);
  switch (*p_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    case 'u': {
      std::uint32_t ignored = 0;
      return read_hex4(ignored);
    }
    default:
      return fail_here(kInvalidEscape);
  }
}

}  // namespace qcli::client::json
