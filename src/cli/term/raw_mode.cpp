/*
 * Makes a terminal raw after saving its mode in the cleanup registry; restore gives that mode back
 * at most once.
 */
#include "cli/term/raw_mode.h"

#include <cerrno>

#include <termios.h>

#include "cli/term/cleanup_registry.h"

namespace qcli::term {

std::expected<RawMode, std::error_code> RawMode::enter(int fd) {
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0)
    return std::unexpected(std::error_code(errno, std::system_category()));
  if (auto saved = cleanup_registry().save_terminal_mode(fd)) return std::unexpected(saved);
  ::cfmakeraw(&mode);
  if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
    std::error_code failure(errno, std::system_category());
    // A failed switch gives back the mode just saved, still reporting tcsetattr's error.
    cleanup_registry().restore_terminal_mode(fd);
    return std::unexpected(failure);
  }
  return RawMode(fd);
}

std::error_code RawMode::restore() {
  if (fd_ < 0) return {};
  // fd_ is already -1 when the registry call runs, so later calls, the destructor's included,
  // return no error.
  return cleanup_registry().restore_terminal_mode(std::exchange(fd_, -1));
}

}  // namespace qcli::term
