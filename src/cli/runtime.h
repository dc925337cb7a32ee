#pragma once
// The asynchronous runtime of one call: an io_context driven by the calling thread, which blocks
// until the command's task has finished, plus one worker thread per processor. The workers start
// when a command is about to run, so help and usage errors never pay for them.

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
  Runtime() = default;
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

  boost::asio::io_context context_;
};

// Starts the worker threads of the runtime that owns `context` (once; later calls do nothing).
// Throws std::system_error when a thread cannot be started.
void start_workers(boost::asio::io_context& context);

}  // namespace qcli
