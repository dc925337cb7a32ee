#include "cli/process/child.h"

#include <signal.h>

#include <cerrno>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include "base/try.h"
#include "cli/process/spawn_child.h"
#include "cli/term/cleanup_registry.h"

namespace asio = boost::asio;
using boost::system::error_code;

namespace qcli::process {
namespace {

using Descriptor = asio::posix::stream_descriptor;

Descriptor adopt(const asio::any_io_executor& executor, UniqueFd fd) {
  Descriptor descriptor(executor);
  if (fd.valid()) descriptor.assign(fd.release());
  return descriptor;
}

// Reads the stream to its end. A stream that is not captured has no descriptor: the read ends at
// once with bad_descriptor, which `read_failure` passes over.
auto capture(Descriptor& stream, std::string& into) {
  return asio::async_read(stream, asio::dynamic_buffer(into), asio::deferred);
}

std::optional<OsError> read_failure(const Descriptor& stream, const error_code& ec) {
  if (!stream.is_open() || !ec || ec == asio::error::eof) return std::nullopt;
  return OsError{ec.category() == boost::system::system_category() ? ec.value() : EIO};
}

// The loop's view of the descriptor that reports the child's end, which stays the watch's: released
// by the loop, never closed by it.
class EndedView {
 public:
  EndedView(const asio::any_io_executor& executor, int fd) : descriptor_(executor, fd) {}
  ~EndedView() { descriptor_.release(); }
  EndedView(const EndedView&) = delete;
  EndedView& operator=(const EndedView&) = delete;

  Descriptor& get() { return descriptor_; }

 private:
  Descriptor descriptor_;
};

// Reaps the child once it reports its end. A wake-up that finds no end, or a wait cancelled while
// the child is being killed, waits again: a child is never left unreaped.
asio::awaitable<OsResult<ExitStatus>> reap(ChildExit& child, Descriptor& ended) {
  for (;;) {
    auto status = child.try_reap();
    if (!status) co_return std::unexpected(status.error());
    if (*status) co_return **status;
    auto [ec] =
        co_await ended.async_wait(Descriptor::wait_read, asio::as_tuple(asio::use_awaitable));
    if (ec && ec != asio::error::operation_aborted) co_return std::unexpected(OsError{ec.value()});
  }
}

// Reaps a child killed because its caller stopped waiting; the caller has set that cancellation
// aside already (else this await would end at once). A second request does not cut the reaping
// short: a child is never left unreaped.
asio::awaitable<void> reap_killed(ChildExit& child, Descriptor& ended) {
  const bool throwing = co_await asio::this_coro::throw_if_cancelled();
  co_await asio::this_coro::throw_if_cancelled(false);
  co_await reap(child, ended);
  co_await asio::this_coro::throw_if_cancelled(throwing);
}

// While it lives, the cleanup on a signal sends the child SIGTERM. Made after the watch and so gone
// before it: the registry never holds a child that is no longer there.
class ChildRegistration {
 public:
  explicit ChildRegistration(SignalableChild& child) : child_(child) {
    cleanup_registry().register_child(child_);
  }
  ~ChildRegistration() { cleanup_registry().unregister_child(child_); }
  ChildRegistration(const ChildRegistration&) = delete;
  ChildRegistration& operator=(const ChildRegistration&) = delete;

 private:
  SignalableChild& child_;
};

bool cancellation_requested(asio::cancellation_type state) {
  return state != asio::cancellation_type::none;
}

}  // namespace

asio::awaitable<OsResult<Finished>> run_child(std::vector<std::string> argv, Streams streams,
                                              EnvironmentSettings environment) {
  if (cancellation_requested((co_await asio::this_coro::cancellation_state).cancelled()))
    throw boost::system::system_error(asio::error::operation_aborted);
  auto spawned = spawn_child(argv, streams, environment);
  QCLI_CO_TRY(spawned);

  const auto executor = co_await asio::this_coro::executor;
  ChildExit& child = *spawned->exit;
  EndedView ended_view(executor, child.ended_fd());
  Descriptor& ended = ended_view.get();
  const ChildRegistration registration(child);
  Descriptor output = adopt(executor, std::move(spawned->output));
  Descriptor error = adopt(executor, std::move(spawned->error));

  Finished finished;
  auto [order, output_ec, output_size, error_ec, error_size, exit_ec] =
      co_await asio::experimental::make_parallel_group(
          capture(output, finished.output), capture(error, finished.error),
          ended.async_wait(Descriptor::wait_read, asio::deferred))
          .async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);

  const auto aborted = [](const error_code& ec) { return ec == asio::error::operation_aborted; };
  if (aborted(output_ec) || aborted(error_ec) || aborted(exit_ec)) {
    child.signal(SIGKILL);
    co_await asio::this_coro::reset_cancellation_state();
    co_await reap_killed(child, ended);
    throw boost::system::system_error(asio::error::operation_aborted);
  }
  auto status = co_await reap(child, ended);
  QCLI_CO_TRY(status);
  if (auto failure = read_failure(output, output_ec)) co_return std::unexpected(*failure);
  if (auto failure = read_failure(error, error_ec)) co_return std::unexpected(*failure);
  finished.status = *status;
  co_return finished;
}

}  // namespace qcli::process
