#pragma once
// A started child until it is reaped: a descriptor that becomes readable once the child has ended,
// its reaping, and signals that reach it only while it is known not to be reaped, so that none
// reaches a process that took its pid since. Until we reap it an ended child stays a zombie, whose
// pid nobody else can get.
//
// Linux keeps a process descriptor (pidfd). Elsewhere a thread per child waits for the end without
// reaping (waitid with WNOWAIT) and then closes a pipe; a lock shared by that state and the
// signals keeps a signal from passing the reaping. Only waits for the end hold no lock.

#include <sys/types.h>

#include <memory>
#include <optional>

#include "cli/process/child.h"
#include "cli/process/unique_fd.h"
#include "cli/term/cleanup_registry.h"

namespace qcli::process {

class ChildExit : public SignalableChild {
 public:
  // A child never reaped by its owner is killed and reaped here.
  virtual ~ChildExit() = default;

  // Readable once the child has ended; this object keeps it.
  virtual int ended_fd() const = 0;

  // Reaps the child once it has ended: its status, or nothing while it runs.
  virtual OsResult<std::optional<ExitStatus>> try_reap() = 0;
};

// The descriptors a watch needs, taken before the child starts, so that a child once started is
// never left unwatched for want of a descriptor.
struct WatchReservation {
  UniqueFd first;
  UniqueFd second;
};
OsResult<WatchReservation> reserve_watch();

// Watches `pid`, a child of ours just started and not reaped; on failure, the child is still the
// caller's to end.
OsResult<std::unique_ptr<ChildExit>> watch_child(pid_t pid, WatchReservation reserved);

}  // namespace qcli::process
