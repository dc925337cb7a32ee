#pragma once
// A terminal in raw mode for as long as a prompt reads its keys.
//
// Raw as cfmakeraw makes it: no echo, no line editing, Ctrl+C a byte and not a signal, no output
// processing. The mode found is saved in the cleanup registry first, so a signal that ends the
// process while a prompt waits puts it back too.

#include <expected>
#include <system_error>
#include <utility>

namespace qcli::term {

class RawMode {
 public:
  // Saves the mode of the terminal `fd` and makes it raw.
  static std::expected<RawMode, std::error_code> enter(int fd);

  RawMode(RawMode&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  RawMode& operator=(RawMode&&) = delete;
  ~RawMode() { restore(); }

  // Puts the saved mode back (once; later calls do nothing) and says whether that worked.
  std::error_code restore();

 private:
  explicit RawMode(int fd) : fd_(fd) {}

  int fd_;  // -1 once restored
};

}  // namespace qcli::term
