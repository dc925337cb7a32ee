#pragma once
// The quoted diagnostic form of a text: "..." with backslash escapes for quotes, backslashes, tab,
// CR, LF and NUL, and \u{hex} for invisible and combining characters. Used by every diagnostic
// rendering so that a message always stays on one line.

#include <string>
#include <string_view>

namespace qcli::base {

void append_quoted(std::string& out, std::string_view text);

inline std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

}  // namespace qcli::base
