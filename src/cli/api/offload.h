#pragma once
// Long CPU work (reading or writing a document of megabytes) leaves the event loop for the worker
// pool, so that the loop stays free for the children and requests under way, and comes back to the
// loop with its result. Without a pool (a bare loop, as in tests) it runs in place.

#include <type_traits>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/spread.h"
#include "client/http/decode_offload.h"

namespace qcli::api {

// `work()` on the pool; resumes on the loop.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> offload(Work work) {
  using Result = std::invoke_result_t<Work&>;
  auto& loop = boost::asio::query(co_await boost::asio::this_coro::executor,
                                  boost::asio::execution::context);
  if (auto pool = client::http::decoding_executor(loop)) {
    co_return co_await boost::asio::co_spawn(
        *pool, [&]() -> boost::asio::awaitable<Result> { co_return work(); },
        boost::asio::use_awaitable);
  }
  co_return work();
}

// Jobs spread over the worker pool of the loop behind `executor` (the caller taking part); in turn
// when it has none.
base::Spread worker_spread(const boost::asio::any_io_executor& executor);

}  // namespace qcli::api
