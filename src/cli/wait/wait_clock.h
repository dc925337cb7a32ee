#pragma once
// The time of one wait: how often it tries again, when it gives up, and its pauses on a timer of
// the event loop, so that other tasks (the signal watcher) run meanwhile.

#include <chrono>
#include <exception>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

namespace qcli::wait {

// Commands use the fixed timings below; tests make their own clocks for the overloads of
// timed_waits.h, which no command includes.
struct WaitTiming {
  std::chrono::steady_clock::duration interval;  // the pause after a cycle that did not finish
  std::chrono::steady_clock::duration limit;  // given up once the time since the start exceeds it
};

inline constexpr WaitTiming kInstanceWaitTiming{std::chrono::seconds(2), std::chrono::seconds(600)};
inline constexpr WaitTiming kSshWaitTiming{std::chrono::seconds(2), std::chrono::seconds(120)};

class WaitClock {
 public:
  explicit WaitClock(const WaitTiming& timing)
      : timing_(timing), start_(std::chrono::steady_clock::now()) {}

  std::chrono::steady_clock::duration elapsed() const {
    return std::chrono::steady_clock::now() - start_;
  }
  bool past_limit() const { return expired_ || elapsed() > timing_.limit; }

  // One interval on a steady timer; a cancelled pause ends with operation_aborted.
  boost::asio::awaitable<void> pause() const;

  // The result of `work`, or none when the time was up first: the work in flight is then cancelled
  // (a probe's child killed and reaped, a request's transfer aborted) and has ended when this
  // returns. A wait thus never runs on past its limit for a host or a service that stalls.
  template <class T>
  boost::asio::awaitable<std::optional<T>> within_limit(boost::asio::awaitable<T> work);

  // Ends the time now, as the limit would: the work in flight is cancelled and the wait gives up.
  // For tests, which so choose what is under way when a wait gives up, whatever the machine's
  // speed. Called on the thread that runs the wait.
  void expire();

 private:
  WaitTiming timing_;
  std::chrono::steady_clock::time_point start_;
  bool expired_ = false;
  boost::asio::steady_timer* time_up_ = nullptr;  // the limit's timer while work is in flight
};

template <class T>
boost::asio::awaitable<std::optional<T>> WaitClock::within_limit(boost::asio::awaitable<T> work) {
  namespace asio = boost::asio;
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer time_up(executor, start_ + timing_.limit);
  time_up_ = &time_up;
  struct Forget {  // however the wait ends, its frame destroyed unfinished included
    WaitClock& clock;
    ~Forget() { clock.time_up_ = nullptr; }
  } forget{*this};
  auto [order, fault, result, timer_ec] =
      co_await asio::experimental::make_parallel_group(
          asio::co_spawn(executor, std::move(work), asio::deferred),
          time_up.async_wait(asio::deferred))
          .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  if (order[0] == 0) {
    if (fault) std::rethrow_exception(fault);
    co_return std::optional<T>(std::move(result));
  }
  // A timer that neither expired nor was ended by `expire` was cancelled from outside: so is this
  // wait.
  if (timer_ec && !expired_) throw boost::system::system_error(timer_ec);
  co_return std::nullopt;
}

}  // namespace qcli::wait
