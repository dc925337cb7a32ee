/*
 * Pauses on an event-loop timer and ends a wait early by cancelling the limit timer.
 */
#include "cli/wait/wait_clock.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace qcli::wait {

asio::awaitable<void> WaitClock::pause() const {
  asio::steady_timer timer(co_await asio::this_coro::executor, timing_.interval);
  co_await timer.async_wait(asio::use_awaitable);
}

void WaitClock::expire() {
  expired_ = true;
  // within_limit then sees the cancelled timer with expired_ set and returns none instead of
  // throwing.
  if (time_up_) time_up_->cancel();
}

}  // namespace qcli::wait
