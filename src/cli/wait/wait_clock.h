#pragma once
// The time of one wait: how often it tries again, when it gives up, and its pauses on a timer of
// the event loop, so that other tasks (the signal watcher) run meanwhile.

#include <chrono>

#include <boost/asio/awaitable.hpp>

namespace qcli::wait {

// Commands use the fixed timings below; tests make shorter ones through the overloads of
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
  bool past_limit() const { return elapsed() > timing_.limit; }

  // One interval on a steady timer; a cancelled pause ends with operation_aborted.
  boost::asio::awaitable<void> pause() const;

 private:
  WaitTiming timing_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace qcli::wait
