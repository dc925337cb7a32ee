#pragma once
// The message of a raised error that holds outside text. The host tool prints a RuntimeError's
// message to the terminal as it is, so a service's name, a host or a child's error output enters
// the message in the form the terminal writers give it (terminal_text.h): a name holding an
// escape sequence or a bidirectional override cannot act on the screen when the error is shown.

#include <string>
#include <string_view>

#include "cli/term/terminal_text.h"

namespace qcli::term {

// `pattern` filled as `format` fills a line (every string argument escaped), as a message.
template <class... Args>
std::string error_message(fmt::format_string<detail::shown_arg_t<Args>...> pattern,
                          const Args&... args) {
  return format(pattern, args...).bytes();
}

// A child's own error output, its controls made visible except its line breaks, which stay, less
// the line breaks that end it. Text already in this form comes back unchanged.
TerminalText shown_lines(std::string_view outside);

}  // namespace qcli::term
