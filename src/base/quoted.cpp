// The quoted diagnostic form. Characters that would be invisible, would change the line or would
// combine with the character before them are written as \u{hex}, so a message stays readable.

#include "base/quoted.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "base/utf8.h"

namespace qcli::base {
namespace {

bool needs_code_point_escape(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    case U_SPACE_SEPARATOR:
      return c != ' ';
    default:
      return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0;
  }
}

// Returns false for bytes that have no short escape.
bool append_short_escape(std::string& out, UChar32 c) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return true;
    case '"':
      out += "\\\"";
      return true;
    case '\t':
      out += "\\t";
      return true;
    case '\r':
      out += "\\r";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\0':
      out += "\\0";
      return true;
    default:
      return false;
  }
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Utf8Step step = decode_utf8(text, pos);
    const std::string_view sequence = text.substr(pos, step.length);
    pos += step.length;
    if (!step.scalar) {
      // Texts reach us decoded with replacement characters; keep it that way for stray bytes.
      out += kReplacementCharacter;
      continue;
    }
    const auto c = static_cast<UChar32>(*step.scalar);
    if (append_short_escape(out, c)) continue;
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (needs_code_point_escape(c)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    } else {
      out.append(sequence);
    }
  }
  out.push_back('"');
}

}  // namespace qcli::base
