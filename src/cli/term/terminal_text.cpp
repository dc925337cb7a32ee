/*
 * Builds terminal texts: shown escapes outside strings through format, while join and paint
 * combine only texts and literals already fit to show.
 */
#include "cli/term/terminal_text.h"

#include "cli/util/colours.h"

namespace qcli::term {

TerminalText shown(std::string_view outside) {
  // The lone "{}" argument is a plain string, so format escapes it.
  return format("{}", outside);
}

TerminalText TextAssembly::join(std::span<const TerminalText> parts, Literal separator) {
  std::string bytes;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) bytes += separator.view();
    bytes += parts[i].view();
  }
  return TerminalText(std::move(bytes));
}

TerminalText paint(Literal colour, const TerminalText& text) {
  return format("{}{}{}", colour, text, Literal(util::kReset));
}

}  // namespace qcli::term
