// Waiting until a host accepts a batch login over SSH.

#include <fmt/format.h>

#include "base/try.h"
#include "cli/process/child.h"
#include "cli/process/ssh_arguments.h"
#include "cli/term/stdio.h"
#include "cli/wait/status_line.h"
#include "cli/wait/timed_waits.h"

namespace qcli::wait {
namespace {

// The probe's own output is of no interest, only whether it exited with 0; one that cannot start
// counts as a host not ready yet.
boost::asio::awaitable<bool> probe_accepts_login(const process::SshHost& destination) {
  const process::Streams quiet{process::Input::Null, process::Output::Discard,
                               process::Output::Discard};
  auto probe = co_await process::run_child(process::ssh_probe_arguments(destination), quiet);
  co_return probe && probe->status.success();
}

}  // namespace

api::Task<void> wait_for_ssh(process::SshHost destination) {
  WaitClock clock(kSshWaitTiming);
  co_return co_await wait_for_ssh(std::move(destination), clock);
}

api::Task<void> wait_for_ssh(process::SshHost destination, WaitClock& clock) {
  Spinner spinner;
  // No line end: the first status line, or the final message, takes its place.
  QCLI_CO_TRY(
      term::write_stdout("Waiting for SSH to become available... (press Ctrl+C to cancel)"));
  for (;;) {
    std::optional<bool> accepted;
    if (!clock.past_limit())
      accepted = co_await clock.within_limit(probe_accepts_login(destination));
    if (!accepted) {
      QCLI_CO_TRY(term::write_stdout("\n"));
      co_return command_error("Timeout waiting for SSH to become available (2 minutes)");
    }
    if (*accepted) co_return write_in_place("SSH is ready!\n");
    QCLI_CO_TRY(write_status_line(spinner, clock.elapsed(),
                                  term::format("Waiting for SSH on {}...", destination.text())));
    co_await clock.pause();
  }
}

}  // namespace qcli::wait
