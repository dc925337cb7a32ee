#pragma once
// Long CPU work (reading or writing a document of megabytes) leaves the event loop for the worker
// pool, so that the loop stays free for the children and requests under way, and comes back to the
// loop with its result. Without a pool (a bare loop, as in tests) it runs in place.

#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "client/http/decode_offload.h"

namespace qcli::api {

// `work()` on the pool; resumes on the loop.
template <class Work>
boost::asio::awaitable<std::invoke_result_t<Work&>> offload(Work work) {
  return client::http::run_offloaded(std::move(work));
}

}  // namespace qcli::api
