#pragma once
// The asynchronous runtime of one call: an event loop driven by the calling thread alone, which
// blocks in it until the command's task has finished, plus a pool of one worker thread per
// processor for CPU-heavy steps. Keeping every request and coroutine on one thread spares each
// step of a request chain two thread hand-offs. The pool starts when a command is about to run, so
// help and usage errors never pay for it.

#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

namespace qcli {

class Runtime {
 public:
  // Makes the loop's reactor; throws boost::system::system_error when the system refuses it.
  Runtime();
  ~Runtime();  // stops the context, joins the workers, then drops every task still pending

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::io_context& context() { return context_; }

  // Runs `task` to completion, the calling thread taking part in the work. An exception that
  // escapes the task is rethrown here.
  template <class T>
  T block_on(boost::asio::awaitable<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    boost::asio::co_spawn(context_, std::move(task), [&](std::exception_ptr e, T value) {
      failure = e;
      if (!e) result.emplace(std::move(value));
      context_.stop();
    });
    drive();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }

 private:
  void drive();

  boost::asio::io_context context_{1};  // one thread runs it: no hand-offs, no wake-ups
};

// Starts the worker pool of the runtime that owns `context` (once; later calls do nothing).
// Throws std::system_error when a thread cannot be started.
void start_workers(boost::asio::io_context& context);

}  // namespace qcli
