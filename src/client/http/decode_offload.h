#pragma once
// Where large response bodies are decoded. A command's requests and their coroutines all run on
// one event-loop thread, which keeps a chain of dependent requests free of thread hand-offs;
// reading a large JSON body is a CPU-heavy step, so when the runtime has a worker pool it is done
// there, and concurrent large responses are read in parallel. The command layer sends its own long
// work (large documents) to the same pool.

#include <cstddef>
#include <optional>
#include <type_traits>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace qcli::client::http {

// Bodies at least this large are decoded on the pool: reading 64 KiB takes far longer than the two
// thread hand-offs it costs.
inline constexpr std::size_t kOffloadedBodyBytes = 64 * 1024;

// Makes `pool` the decoding executor of the event loop `loop`. Set before any request runs.
void offload_decoding_to(boost::asio::execution_context& loop,
                         const boost::asio::any_io_executor& pool);

// The decoding executor of `loop`, if one was set.
std::optional<boost::asio::any_io_executor> decoding_executor(boost::asio::execution_context& loop);

// `work()` on the decoding executor of the loop this coroutine runs on, or in place when it has
// none; either way the coroutine resumes on the loop with the result.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> run_offloaded(Work work) {
  using Result = std::invoke_result_t<Work&>;
  auto& loop = boost::asio::query(co_await boost::asio::this_coro::executor,
                                  boost::asio::execution::context);
  if (auto pool = decoding_executor(loop)) {
    co_return co_await boost::asio::co_spawn(
        *pool, [&]() -> boost::asio::awaitable<Result> { co_return work(); },
        boost::asio::use_awaitable);
  }
  co_return work();
}

}  // namespace qcli::client::http
