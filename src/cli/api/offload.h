#pragma once
// Long CPU work (reading or writing a document of megabytes) leaves the event loop for the worker
// pool, so that the loop stays free for the children and requests under way, and comes back to the
// loop with its result. Without a pool (a bare loop, as in tests) it runs in place.

#include <type_traits>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "base/spread.h"
#include "client/http/decode_offload.h"

namespace qcli::api {

// `work()` on the pool; resumes on the loop.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> offload(Work work) {
  return client::http::run_offloaded(std::move(work));
}

// Jobs spread over the worker pool of the loop behind `executor` (the caller taking part); in turn
// when it has none.
base::Spread worker_spread(const boost::asio::any_io_executor& executor);

}  // namespace qcli::api
