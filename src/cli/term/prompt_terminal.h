#pragma once
// The terminal a prompt talks to: keys read as they arrive without blocking the event loop, and
// frames written.
//
// Keys are read when the terminal is readable (an Asio wait, then a plain read) from a descriptor
// of our own on the terminal device, opened non-blocking. Standard error itself is never made
// non-blocking, for the shell and other processes share it; frames are written to it.
//
// While the terminal is open, SIGWINCH is ours (the host's disposition is put back when it
// closes): a resize wakes the wait for keys through a self-pipe watched by the same loop, so the
// prompt is drawn again at once at the new size.

#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "base/signal_pipe.h"
#include "cli/term/keys.h"
#include "cli/term/prompt_error.h"

namespace qcli::term {

class PromptTerminal {
 public:
  // `fd` must be a terminal; its device is opened again for reading.
  static PromptResult<PromptTerminal> open(const boost::asio::any_io_executor& executor, int fd);

  // Waits for the next keys, at least one; none when the terminal's size changed meanwhile.
  boost::asio::awaitable<PromptResult<std::vector<Key>>> read_keys();

  PromptResult<void> write(std::string_view bytes) const;

  // The size of the terminal now; 0 for what it does not say.
  struct Size {
    std::size_t columns = 0;
    std::size_t rows = 0;
  };
  Size size() const;

 private:
  PromptTerminal(base::SignalPipe resize_registration,
                 boost::asio::posix::stream_descriptor descriptor,
                 boost::asio::posix::stream_descriptor resizes, int fd)
      : resize_registration_(std::move(resize_registration)),
        descriptor_(std::move(descriptor)),
        resizes_(std::move(resizes)),
        fd_(fd) {}

  enum class Ready { Keys, Resized, Quiet };
  // Waits until the terminal is readable or resized; Quiet when the time limit of a lone ESC
  // passed first.
  boost::asio::awaitable<PromptResult<Ready>> wait_ready(bool with_time_limit);
  PromptResult<std::vector<Key>> read_available();
  void take_resizes();

  base::SignalPipe resize_registration_;  // released last: resizes_ reads its pipe
  boost::asio::posix::stream_descriptor descriptor_;
  boost::asio::posix::stream_descriptor resizes_;
  int fd_;
  KeyDecoder decoder_;
};

}  // namespace qcli::term
