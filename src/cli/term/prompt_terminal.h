#pragma once
// The terminal a prompt talks to: keys read as they arrive without blocking the event loop, and
// frames written.
//
// Keys are read when the terminal is readable (an Asio wait, then a plain read) from a descriptor
// of our own on the terminal device, opened non-blocking. Standard error itself is never made
// non-blocking, for the shell and other processes share it; frames are written to it.

#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "cli/term/keys.h"
#include "cli/term/prompt_error.h"

namespace qcli::term {

class PromptTerminal {
 public:
  // `fd` must be a terminal; its device is opened again for reading.
  static PromptResult<PromptTerminal> open(const boost::asio::any_io_executor& executor, int fd);

  // Waits for the next keys; at least one unless the terminal fails.
  boost::asio::awaitable<PromptResult<std::vector<Key>>> read_keys();

  PromptResult<void> write(std::string_view bytes) const;

  // The size of the terminal now; 0 for what it does not say.
  struct Size {
    std::size_t columns = 0;
    std::size_t rows = 0;
  };
  Size size() const;

 private:
  PromptTerminal(boost::asio::posix::stream_descriptor descriptor, int fd)
      : descriptor_(std::move(descriptor)), fd_(fd) {}

  // Waits until the terminal is readable; false when the time limit of a lone ESC passed first.
  boost::asio::awaitable<PromptResult<bool>> wait_readable(bool with_time_limit);
  PromptResult<std::vector<Key>> read_available();

  boost::asio::posix::stream_descriptor descriptor_;
  int fd_;
  KeyDecoder decoder_;
};

}  // namespace qcli::term
