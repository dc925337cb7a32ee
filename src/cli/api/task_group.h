#pragma once
// Tasks started together on the runtime, each on its own strand, that can all be cancelled at once
// (terminal cancellation: an awaited transfer is aborted). The building block of joins and streams.

#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/strand.hpp>

#include "cli/util/command_error.h"

namespace qcli::api {

class TaskGroup {
 public:
  using Done = std::function<void(CommandResult<void>)>;

  explicit TaskGroup(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}

  // Starts `task` at once; `done` is called exactly once with its outcome, on any thread.
  void spawn(boost::asio::awaitable<CommandResult<void>> task, Done done);

  // Asks every task to stop; a task already finished ignores it.
  void cancel_all();

 private:
  struct Member {
    boost::asio::strand<boost::asio::any_io_executor> strand;
    std::shared_ptr<boost::asio::cancellation_signal> signal;
  };
  boost::asio::any_io_executor executor_;
  std::vector<Member> members_;
};

}  // namespace qcli::api
