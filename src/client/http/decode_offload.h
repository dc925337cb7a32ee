#pragma once
// Where large response bodies are decoded. A command's requests and their coroutines all run on
// one event-loop thread, which keeps a chain of dependent requests free of thread hand-offs;
// reading a large JSON body is a CPU-heavy step, so when the settings name a worker executor it is
// done there, and concurrent large responses are read in parallel.

#include <cstddef>
#include <optional>
#include <type_traits>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace qcli::client::http {

// Bodies at least this large are decoded on the workers: reading 64 KiB takes far longer than the
// two thread hand-offs it costs.
inline constexpr std::size_t kOffloadedBodyBytes = 64 * 1024;

// `work()` on `workers`, or in place without them; either way the coroutine resumes where it ran,
// with the result.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> run_offloaded(
    const std::optional<boost::asio::any_io_executor>& workers, Work work) {
  using Result = std::invoke_result_t<Work&>;
  if (workers) {
    // The work cannot be interrupted, so a cancellation is not passed on to the pool's coroutine:
    // there it would only meet the hand-back to this one, and an exception thrown at that point
    // ends the process. The caller sees the cancellation at its next await.
    co_return co_await boost::asio::co_spawn(
        *workers, [&]() -> boost::asio::awaitable<Result> { co_return work(); },
        boost::asio::bind_cancellation_slot(boost::asio::cancellation_slot(),
                                            boost::asio::use_awaitable));
  }
  co_return work();
}

}  // namespace qcli::client::http
