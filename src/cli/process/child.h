#pragma once
// Child processes started without a shell and awaited on the event loop, which they never block:
// posix_spawnp with an explicit argument vector, captured streams read as the loop sees them
// readable, and the end seen before the child is reaped (child_exit.h). No fork, no SIGCHLD
// handler, no blocking wait on the loop.

#include <cstddef>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "cli/process/captured_bytes.h"
#include "cli/process/os_error.h"

namespace qcli::process {

template <class T>
using OsResult = std::expected<T, OsError>;

// Where a child's standard input comes from: the null device, or a pipe already closed at our end.
enum class Input { Null, Empty };
// What becomes of a child's standard output or standard error: read whole, or the null device.
enum class Output { Capture, Discard };

// Variables the child gets on top of the inherited environment, each replacing one of that name.
// The API key is never among what a child inherits.
using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

struct Streams {
  Input input = Input::Null;
  Output output = Output::Capture;
  Output error = Output::Capture;
  // A captured standard output is kept up to this many bytes and at most a block more; past that
  // our end of the pipe is closed, so that the child ends at its next write (EPIPE or SIGPIPE) and
  // endless output cannot fill our memory. The caller tells by the size it gets.
  std::size_t output_limit = std::numeric_limits<std::size_t>::max();
  // The directory the child starts in; null for ours.
  const char* directory = nullptr;
};

// How a child ended: its exit code, or else the signal that ended it.
struct ExitStatus {
  std::optional<int> code;
  std::optional<int> signal;

  bool success() const { return code == 0; }
};

struct Finished {
  ExitStatus status;
  CapturedBytes output;  // the bytes of standard output, when captured
  CapturedBytes error;   // the bytes of standard error, when captured
};

// Starts argv[0], found through the search path, with `argv` as its argument vector; environment
// and working directory inherited (with `environment` set on top, and without the API key), every
// signal at its default disposition and none blocked (the host interpreter ignores SIGPIPE, and a
// child must not inherit that). Ends once the child has ended and its captured streams are closed.
// A failure to start it is an OsError.
//
// Cancelling the wait (terminal cancellation) kills the child with SIGKILL, reaps it, and then
// ends with operation_aborted, as any cancelled operation of the loop does.
boost::asio::awaitable<OsResult<Finished>> run_child(std::vector<std::string> argv, Streams streams,
                                                     EnvironmentSettings environment = {});

}  // namespace qcli::process
