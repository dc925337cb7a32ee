#pragma once
// The asynchronous runtime of one call: an io_context driven by one worker thread per processor
// plus the calling thread, which blocks until the command's task has finished.

#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

namespace qcli {

class Runtime {
 public:
  // Fails with the system error's message when the worker threads cannot be started.
  static std::expected<std::unique_ptr<Runtime>, std::string> create();
  ~Runtime();  // stops the context, joins the workers, then cancels every task still pending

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
  Runtime() = default;
  void drive();

  boost::asio::io_context context_;
  std::vector<std::thread> workers_;
};

}  // namespace qcli
