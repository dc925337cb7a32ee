#include "cli/term/prompt_terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/try.h"
#include "cli/term/byte_stream.h"

namespace asio = boost::asio;

namespace qcli::term {
namespace {

// How long a lone ESC waits for the rest of a sequence before it counts as the Escape key. A
// terminal sends the bytes of one key together; across a slow link they may come a little apart.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);

constexpr auto kAwaitTuple = asio::as_tuple(asio::use_awaitable);

std::unexpected<PromptError> failed() {
  return std::unexpected(PromptError::TerminalFailed);
}

// A reading descriptor of our own on the terminal device of `fd`, or -1. Asio makes a
// descriptor it waits on non-blocking, and that flag belongs to the open file description: on a
// duplicate it would reach standard error itself, shared with the shell and other processes. A
// fresh opening of the device has a description of its own.
int own_opening(int fd) {
  char path[256];
  if (::ttyname_r(fd, path, sizeof path) != 0) return -1;
  const int own = ::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (own < 0) return -1;
  struct stat theirs {};
  struct stat ours {};
  if (::fstat(fd, &theirs) != 0 || ::fstat(own, &ours) != 0 || theirs.st_rdev != ours.st_rdev) {
    ::close(own);
    return -1;
  }
  return own;
}

base::SignalGroup& resize_signal() {
  static base::SignalGroup group({SIGWINCH});
  return group;
}

// `fd` watched by the loop of `executor`; the descriptor owns it from now on, even on failure.
std::optional<asio::posix::stream_descriptor> watched(const asio::any_io_executor& executor,
                                                      int fd) {
  asio::posix::stream_descriptor descriptor(executor);
  boost::system::error_code error;
  descriptor.assign(fd, error);
  if (!error) return descriptor;
  ::close(fd);
  return std::nullopt;
}

}  // namespace

PromptResult<PromptTerminal> PromptTerminal::open(const asio::any_io_executor& executor, int fd) {
  auto registration = base::SignalPipe::acquire(resize_signal());
  if (!registration) return failed();
  auto resizes = watched(executor, registration->release_read_fd());
  if (!resizes) return failed();
  const int own = own_opening(fd);
  if (own < 0) return failed();
  // On macOS Asio waits through kqueue; whether it takes a terminal device as epoll does here
  // could not be tried.
  auto descriptor = watched(executor, own);
  if (!descriptor) return failed();
  return PromptTerminal(std::move(*registration), std::move(*descriptor), std::move(*resizes), fd);
}

asio::awaitable<PromptResult<std::vector<Key>>> PromptTerminal::read_keys() {
  while (true) {
    auto ready = co_await wait_ready(decoder_.pending());
    QCLI_CO_TRY(ready);
    if (*ready == Ready::Quiet) co_return decoder_.finish();
    if (*ready == Ready::Resized) {
      take_resizes();
      co_return std::vector<Key>{};
    }
    auto keys = read_available();
    if (!keys || !keys->empty()) co_return keys;
  }
}

asio::awaitable<PromptResult<PromptTerminal::Ready>> PromptTerminal::wait_ready(
    bool with_time_limit) {
  using asio::experimental::awaitable_operators::operator||;
  constexpr auto kRead = asio::posix::descriptor_base::wait_read;
  asio::steady_timer timer(descriptor_.get_executor());
  timer.expires_at(with_time_limit ? std::chrono::steady_clock::now() + kEscapeWait
                                   : std::chrono::steady_clock::time_point::max());
  auto first = co_await (descriptor_.async_wait(kRead, kAwaitTuple) ||
                         resizes_.async_wait(kRead, kAwaitTuple) || timer.async_wait(kAwaitTuple));
  switch (first.index()) {
    case 0:
      if (std::get<0>(std::get<0>(first))) co_return failed();
      co_return Ready::Keys;
    case 1:
      if (std::get<0>(std::get<1>(first))) co_return failed();
      co_return Ready::Resized;
    default:
      co_return Ready::Quiet;
  }
}

// Every resize so far is one redraw: the pipe is emptied (it is non-blocking).
void PromptTerminal::take_resizes() {
  char buffer[64];
  while (::read(resizes_.native_handle(), buffer, sizeof buffer) > 0) {
  }
}

PromptResult<std::vector<Key>> PromptTerminal::read_available() {
  char buffer[64];
  const ssize_t n = ::read(descriptor_.native_handle(), buffer, sizeof buffer);
  if (n > 0) return decoder_.feed({buffer, static_cast<std::size_t>(n)});
  // Nothing there after all (another reader was quicker) is no failure; end of file is a hang-up.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::vector<Key>{};
  return failed();
}

PromptResult<void> PromptTerminal::write(std::string_view bytes) const {
  if (!write_bytes(fd_, bytes)) return failed();
  return {};
}

PromptTerminal::Size PromptTerminal::size() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace qcli::term
