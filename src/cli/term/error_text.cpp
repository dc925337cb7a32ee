/*
 * Escapes outside text line by line, so its own inner line breaks survive while every other
 * control is made visible.
 */
#include "cli/term/error_text.h"

#include <vector>

namespace qcli::term {

TerminalText shown_lines(std::string_view outside) {
  while (outside.ends_with('\n')) outside.remove_suffix(1);
  std::vector<TerminalText> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = outside.find('\n', start);
    lines.push_back(shown(outside.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return join(lines, "\n");
}

}  // namespace qcli::term
