#include "cli/term/control_escape.h"

#include <iterator>

#include <fmt/format.h>

#include "base/utf8.h"

namespace qcli::term {
namespace {

bool is_c0_or_del(unsigned char b) {
  return b < 0x20 || b == 0x7f;
}

// Whether a byte may start or continue something to escape; most text has none of these bytes
// and is copied as it is.
bool may_need_escape(unsigned char b) {
  return is_c0_or_del(b) || (b >= 0x80 && b <= 0x9f);
}

bool needs_escape(std::string_view text) {
  for (const char ch : text) {
    if (may_need_escape(static_cast<unsigned char>(ch))) return true;
  }
  return false;
}

enum class Control { None, Byte, CodePoint };

// What the character at `pos` is, with `pos` moved past it; `value` gets the byte or code point
// of a control.
Control control_at(std::string_view text, std::size_t& pos, unsigned& value) {
  const auto b = static_cast<unsigned char>(text[pos]);
  value = b;
  if (b < 0x80) {
    ++pos;
    return is_c0_or_del(b) ? Control::Byte : Control::None;
  }
  const char32_t c = base::next_code_point(text, pos);
  if (c >= 0x80 && c <= 0x9f) {
    value = static_cast<unsigned>(c);
    return Control::CodePoint;
  }
  const bool lone_c1_byte = c >= base::kInvalidBase + 0x80 && c <= base::kInvalidBase + 0x9f;
  return lone_c1_byte ? Control::Byte : Control::None;
}

}  // namespace

std::string escape_controls(std::string_view text) {
  if (!needs_escape(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  auto sink = std::back_inserter(out);
  std::size_t copied = 0;  // end of the text already in `out`
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    unsigned value = 0;
    const Control control = control_at(text, pos, value);
    if (control == Control::None) continue;
    out.append(text.substr(copied, start - copied));
    if (control == Control::Byte) {
      fmt::format_to(sink, "\\x{:02x}", value);
    } else {
      fmt::format_to(sink, "\\u{:04x}", value);
    }
    copied = pos;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace qcli::term
