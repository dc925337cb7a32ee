#include "cli/api/task_group.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

namespace asio = boost::asio;

namespace qcli::api {

void TaskGroup::spawn(asio::awaitable<CommandResult<void>> task, Done done) {
  Member member{asio::make_strand(executor_), std::make_shared<asio::cancellation_signal>()};
  auto finish = [done = std::move(done)](std::exception_ptr fault, CommandResult<void> outcome) {
    // A cancelled task ends with the aborted operation's exception; nobody waits for it then.
    if (fault) outcome = command_error("the request was cancelled");
    done(std::move(outcome));
  };
  asio::co_spawn(member.strand, std::move(task),
                 asio::bind_cancellation_slot(member.signal->slot(), std::move(finish)));
  members_.push_back(std::move(member));
}

void TaskGroup::cancel_all() {
  // A signal is only emitted on the strand its task runs on.
  for (auto& member : members_) {
    asio::post(member.strand,
               [signal = member.signal] { signal->emit(asio::cancellation_type::terminal); });
  }
}

}  // namespace qcli::api
