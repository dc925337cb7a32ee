#include "cli/util/display_width.h"

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::util {
namespace {

constexpr char kEscape = '\x1b';

// Position just past the escape sequence that starts at `pos`: a control sequence ESC "[",
// parameter and intermediate bytes, one final byte; otherwise ESC and the one byte after it.
std::size_t skip_escape(std::string_view text, std::size_t pos) {
  ++pos;
  if (pos >= text.size()) return pos;
  if (text[pos] != '[') return pos + 1;
  ++pos;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos++]);
    if (b >= 0x40 && b <= 0x7e) break;
  }
  return pos;
}

// Printable ASCII only, the common case: one column per byte. Written without an early exit so
// the compiler can check many bytes at a time.
bool plain_ascii(std::string_view text) {
  unsigned char outside = 0;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    outside |= static_cast<unsigned char>((b < 0x20) | (b >= 0x7f));
  }
  return outside == 0;
}

}  // namespace

std::size_t display_width(std::string_view text) {
  if (plain_ascii(text)) return text.size();
  std::size_t width = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b == kEscape) {
      pos = skip_escape(text, pos);
    } else if (b >= 0x20 && b < 0x7f) {  // the common case, without a property lookup
      ++width;
      ++pos;
    } else {
      width += static_cast<std::size_t>(code_point_width(base::next_code_point(text, pos)));
    }
  }
  return width;
}

std::string cut_to_width(std::string_view text, std::size_t columns) {
  if (display_width(text) <= columns) return std::string(text);
  std::string out;
  std::size_t width = 0;
  bool full = false;  // a character did not fit: nothing visible follows
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b == kEscape) {
      pos = skip_escape(text, pos);
      out.append(text.substr(start, pos - start));
      continue;
    }
    std::size_t w = 1;
    if (b >= 0x20 && b < 0x7f) {
      ++pos;
    } else {
      w = static_cast<std::size_t>(code_point_width(base::next_code_point(text, pos)));
    }
    if (!full && width + w > columns) full = true;
    if (full) continue;
    width += w;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace qcli::util
