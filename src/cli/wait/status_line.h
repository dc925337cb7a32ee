#pragma once
// The one line a wait keeps redrawing in place: a spinner frame, the time since the wait began and
// what it is waiting for.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/term/terminal_text.h"
#include "cli/util/command_error.h"

namespace qcli::wait {

// Braille frames U+280B, U+2819, U+2839, U+2838, U+283C, U+2834, U+2826, U+2827, U+2807, U+280F.
inline constexpr std::array<term::Literal, 10> SPINNER_FRAMES = {
    "\u280b", "\u2819", "\u2839", "\u2838", "\u283c",
    "\u2834", "\u2826", "\u2827", "\u2807", "\u280f"};

// The frames in turn, from the first; each call gives the next.
class Spinner {
 public:
  term::Literal next() { return SPINNER_FRAMES[count_++ % SPINNER_FRAMES.size()]; }

 private:
  std::size_t count_ = 0;
};

// Whole seconds as "MM:SS"; minutes are not reduced to hours ("75:00" after 75 minutes).
std::string elapsed_text(std::chrono::steady_clock::duration elapsed);

// Carriage return, erase line, then `text` with no line end, on standard output at once.
CommandResult<void> write_in_place(const term::TerminalText& text);

// Redraws the line as "{frame} [{elapsed}] {text}".
CommandResult<void> write_status_line(Spinner& spinner, std::chrono::steady_clock::duration elapsed,
                                      const term::TerminalText& text);

}  // namespace qcli::wait
