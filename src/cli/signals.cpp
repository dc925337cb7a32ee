#include "cli/signals.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/signal_registration.h"
#include "cli/term/stdio.h"

namespace asio = boost::asio;

namespace qcli {
namespace {

int exit_status_for(int signo) {
  switch (signo) {
    case SIGINT: return 130;
    case SIGTERM: return 143;
    default: return 129;
  }
}

}  // namespace

void restore_terminal() {
  term::write_stdout("\x1b[?25h");
  term::write_stdout("\x1b[0m");
  std::fflush(stdout);
}

asio::awaitable<void> signal_task() {
  auto registration = SignalRegistration::acquire();
  if (!registration) {
    term::write_stderr(registration.error() + "\n");
    co_return;
  }
  asio::posix::stream_descriptor pipe(co_await asio::this_coro::executor,
                                      registration->release_read_fd());
  unsigned char signo = 0;
  auto [ec, n] = co_await pipe.async_read_some(asio::buffer(&signo, 1),
                                               asio::as_tuple(asio::use_awaitable));
  if (ec || n != 1) co_return;
  restore_terminal();
  std::fflush(stderr);
  // _exit, not exit: other threads may be inside libcurl or OpenSSL, whose atexit cleanup would
  // race with them; everything we print is already written to the descriptors.
  ::_exit(exit_status_for(signo));
}

}  // namespace qcli
