#pragma once
// Coroutines, their joins and the HTTP client's bookkeeping run on the event-loop thread alone (the
// thread that drives the runtime's io_context); only body decoding goes to the worker pool. That is
// why their state carries no locks, and these checks say so where it matters.

#include <cassert>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>

namespace qcli::api {

// True on the thread running the io_context behind `executor` (and for executors of any other
// kind, which the runtime does not hand to coroutines).
inline bool on_loop_thread(const boost::asio::any_io_executor& executor) {
  const auto* loop = executor.target<boost::asio::io_context::executor_type>();
  return loop == nullptr || loop->running_in_this_thread();
}

}  // namespace qcli::api
