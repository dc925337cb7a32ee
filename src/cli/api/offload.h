#pragma once
// Long CPU work (reading or writing a document of megabytes, decoding a large response) leaves the
// event loop for the worker pool, so that the loop stays free for the children and requests under
// way, and comes back to the loop with its result. The runtime owns the pool and names its executor
// here for its loop; without one (a bare loop, as in tests) the work runs in place.

#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/this_coro.hpp>

#include "client/http/decode_offload.h"

namespace qcli::api {

// Makes `workers` the worker executor of the event loop `loop`. Set before any command runs.
void set_workers(boost::asio::execution_context& loop, const boost::asio::any_io_executor& workers);

// The worker executor of `loop`, if one was set.
std::optional<boost::asio::any_io_executor> workers_of(boost::asio::execution_context& loop);

// The worker executor of the loop this coroutine runs on, if one was set.
inline boost::asio::awaitable<std::optional<boost::asio::any_io_executor>> current_workers() {
  co_return workers_of(boost::asio::query(co_await boost::asio::this_coro::executor,
                                          boost::asio::execution::context));
}

// `work()` on the pool; resumes on the loop.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> offload(Work work) {
  co_return co_await client::http::run_offloaded(co_await current_workers(), std::move(work));
}

}  // namespace qcli::api
