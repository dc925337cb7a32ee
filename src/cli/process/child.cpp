#include "cli/process/child.h"

#include <signal.h>

#include <cerrno>
#include <deque>
#include <exception>
#include <span>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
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

// Reads the stream to its end, as the loop sees it readable, into blocks that never move. A stream
// that is not captured has no descriptor: the read ends at once with bad_descriptor, which
// `read_failure` passes over.
asio::awaitable<error_code> read_whole(Descriptor& stream, CapturedBytes& into, std::size_t limit) {
  if (!stream.is_open()) co_return asio::error::bad_descriptor;
  for (;;) {
    if (into.size() > limit) {
      into.finish();
      stream.close();
      co_return asio::error::message_size;
    }
    const std::span<char> room = into.room();
    auto [ec, count] = co_await stream.async_read_some(asio::buffer(room.data(), room.size()),
                                                       asio::as_tuple(asio::use_awaitable));
    into.commit(count);
    if (ec) {
      into.finish();
      co_return ec;
    }
  }
}

auto capture(Descriptor& stream, CapturedBytes& into,
             std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  return asio::co_spawn(stream.get_executor(), read_whole(stream, into, limit), asio::deferred);
}

// How a capture ended: an exception there (a cancellation met between reads) counts as aborted.
error_code capture_ending(const std::exception_ptr& fault, const error_code& ec) {
  return fault ? error_code(asio::error::operation_aborted) : ec;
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
    QCLI_CO_TRY(status);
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

// The children of this thread's event loop (every coroutine of a command runs on it) that have
// started and not yet been reaped, and the starts that wait for one of them to end.
struct Waiter {
  asio::steady_timer wake;
  bool woken = false;
};
struct LiveChildren {
  std::size_t count = 0;
  std::deque<Waiter*> waiting;
};
thread_local LiveChildren live_children;

// Counts the child while it lives; its end lets the first waiting start try again.
class LiveChild {
 public:
  LiveChild() { ++live_children.count; }
  ~LiveChild() {
    --live_children.count;
    if (live_children.waiting.empty()) return;
    Waiter* first = live_children.waiting.front();
    live_children.waiting.pop_front();
    first->woken = true;
    first->wake.cancel();
  }
  LiveChild(const LiveChild&) = delete;
  LiveChild& operator=(const LiveChild&) = delete;
};

// Returns once one of the live children has ended; cancelling the wait ends it with
// operation_aborted.
asio::awaitable<void> a_child_ends() {
  Waiter waiter{asio::steady_timer(co_await asio::this_coro::executor,
                                   asio::steady_timer::time_point::max())};
  live_children.waiting.push_back(&waiter);
  co_await waiter.wake.async_wait(asio::as_tuple(asio::use_awaitable));
  std::erase(live_children.waiting, &waiter);
  if (!waiter.woken) throw boost::system::system_error(asio::error::operation_aborted);
}

// What a start can lack for a while, until a child of ours ends and gives its share back.
bool short_of_resources(const OsError& error) {
  return error.code == EMFILE || error.code == ENFILE || error.code == EAGAIN;
}

bool cancellation_requested(asio::cancellation_type state) {
  return state != asio::cancellation_type::none;
}

}  // namespace

asio::awaitable<OsResult<Finished>> run_child(std::vector<std::string> argv, Streams streams,
                                              EnvironmentSettings environment) {
  if (cancellation_requested((co_await asio::this_coro::cancellation_state).cancelled()))
    throw boost::system::system_error(asio::error::operation_aborted);
  // Out of descriptors (a common limit is 256) while children of ours run, the start waits for one
  // of them to end and tries again, so that many children at once all run, some later than others.
  auto spawned = spawn_child(argv, streams, environment);
  while (!spawned && short_of_resources(spawned.error()) && live_children.count > 0) {
    co_await a_child_ends();
    spawned = spawn_child(argv, streams, environment);
  }
  QCLI_CO_TRY(spawned);
  const LiveChild counted;

  const auto executor = co_await asio::this_coro::executor;
  ChildExit& child = *spawned->exit;
  EndedView ended_view(executor, child.ended_fd());
  Descriptor& ended = ended_view.get();
  const ChildRegistration registration(child);
  Descriptor output = adopt(executor, std::move(spawned->output));
  Descriptor error = adopt(executor, std::move(spawned->error));

  Finished finished;
  auto [order, output_fault, output_read, error_fault, error_read, exit_ec] =
      co_await asio::experimental::make_parallel_group(
          capture(output, finished.output, streams.output_limit), capture(error, finished.error),
          ended.async_wait(Descriptor::wait_read, asio::deferred))
          .async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
  const error_code output_ec = capture_ending(output_fault, output_read);
  const error_code error_ec = capture_ending(error_fault, error_read);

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
