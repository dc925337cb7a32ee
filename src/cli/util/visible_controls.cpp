#include "cli/util/visible_controls.h"

#include <iterator>

#include <fmt/format.h>

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::util {
namespace {

constexpr char32_t kBlackFlag = 0x1f3f4;
constexpr char32_t kFirstTag = 0xe0020;
constexpr char32_t kCancelTag = 0xe007f;

bool is_c0_or_del(unsigned char b) {
  return b < 0x20 || b == 0x7f;
}

bool is_tag(char32_t c) {
  return c >= kFirstTag && c <= kCancelTag;
}

bool is_lone_c1_byte(char32_t c) {
  return c >= base::kInvalidBase + 0x80 && c <= base::kInvalidBase + 0x9f;
}

// Walks a text character by character and says which ones to escape; it remembers whether it is
// inside an emoji tag sequence, whose tags are kept.
class ControlFinder {
 public:
  bool escapes(char32_t c) {
    const bool in_flag = after_flag_ && is_tag(c);
    after_flag_ = c == kBlackFlag || (in_flag && c != kCancelTag);
    if (c < 0x80) return is_c0_or_del(static_cast<unsigned char>(c));
    if (c <= 0x9f || is_lone_c1_byte(c)) return true;
    if (c >= base::kInvalidBase || in_flag) return false;
    return is_invisible_format(c);
  }

 private:
  bool after_flag_ = false;
};

void append_visible_form(std::string& out, char32_t c) {
  auto sink = std::back_inserter(out);
  if (c < 0x80) {
    fmt::format_to(sink, "\\x{:02x}", static_cast<unsigned>(c));
  } else if (c >= base::kInvalidBase) {
    fmt::format_to(sink, "\\x{:02x}", static_cast<unsigned>(c - base::kInvalidBase));
  } else if (c <= 0xffff) {
    fmt::format_to(sink, "\\u{:04x}", static_cast<unsigned>(c));
  } else {
    fmt::format_to(sink, "\\U{:08x}", static_cast<unsigned>(c));
  }
}

}  // namespace

// Printable ASCII is the common case and never escaped; any other byte sends the text through
// the character-by-character walk.
bool may_need_escape(std::string_view outside) {
  unsigned char outside_printable = 0;
  for (const char ch : outside) {
    const auto b = static_cast<unsigned char>(ch);
    outside_printable |= static_cast<unsigned char>((b < 0x20) | (b >= 0x7f));
  }
  return outside_printable != 0;
}

void append_escaped(std::string& out, std::string_view outside) {
  if (!may_need_escape(outside)) {
    out.append(outside);
    return;
  }
  out.reserve(out.size() + outside.size() + 16);
  ControlFinder finder;
  std::size_t copied = 0;  // end of the text already in `out`
  std::size_t pos = 0;
  while (pos < outside.size()) {
    const std::size_t start = pos;
    const char32_t c = base::next_code_point(outside, pos);
    if (!finder.escapes(c)) continue;
    out.append(outside.substr(copied, start - copied));
    append_visible_form(out, c);
    copied = pos;
  }
  out.append(outside.substr(copied));
}

}  // namespace qcli::util
