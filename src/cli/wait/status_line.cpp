/*
 * Draws the wait's one-line status: elapsed time as MM:SS, a spinner frame, and a carriage return
 * plus erase-line sequence sent with the text in a single stdout write.
 */
#include "cli/wait/status_line.h"

#include <fmt/format.h>

#include "cli/term/stdio.h"

namespace qcli::wait {

std::string elapsed_text(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  // 125 seconds give "02:05".
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

CommandResult<void> write_in_place(const term::TerminalText& text) {
  return term::write_stdout(term::format("\r\x1b[K{}", text));
}

CommandResult<void> write_status_line(Spinner& spinner, std::chrono::steady_clock::duration elapsed,
                                      const term::TerminalText& text) {
  return write_in_place(term::format("{} [{}] {}", spinner.next(), elapsed_text(elapsed), text));
}

}  // namespace qcli::wait
