#pragma once
// Tasks started together on the event loop that can all be cancelled at once (terminal
// cancellation: an awaited transfer is aborted) and awaited until every one has ended. The building
// block of joins and streams. Everything here runs on the loop thread, the one thread that runs
// coroutines, so nothing is locked.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/experimental/channel.hpp>

#include "cli/util/command_error.h"

namespace qcli::api {

class TaskGroup {
 public:
  // How a task ended: its result, the cancellation cancel_all asked for, or any other exception.
  struct Ending {
    CommandResult<void> result;
    bool cancelled = false;
    std::exception_ptr fault;  // an exception that is not that cancellation: an internal fault
  };
  using Done = std::function<void(Ending)>;

  explicit TaskGroup(boost::asio::any_io_executor executor);

  // Starts `task`; `done` is called exactly once with how it ended, on the loop thread. A task
  // started after cancel_all is cancelled at once.
  void spawn(boost::asio::awaitable<CommandResult<void>> task, Done done);

  // Asks every running task to stop; a task already finished ignores it.
  void cancel_all();

  // Returns once every task started has ended and its `done` has run. Cancelling this wait cancels
  // the tasks and still waits for them; the result then says the wait was interrupted.
  boost::asio::awaitable<bool> wait_all();

 private:
  struct Shared {
    explicit Shared(const boost::asio::any_io_executor& executor) : ended(executor, 1) {}
    std::vector<std::shared_ptr<boost::asio::cancellation_signal>> signals;
    std::size_t running = 0;
    bool cancelling = false;
    // Wakes wait_all at each ending; one buffered wake-up is enough, it re-counts.
    boost::asio::experimental::channel<void(boost::system::error_code)> ended;
  };

  boost::asio::any_io_executor executor_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace qcli::api
