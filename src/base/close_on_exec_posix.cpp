#include "base/close_on_exec.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <shared_mutex>

namespace qcli::base {
namespace {

// Shared by the creations (they may run at once), exclusive for a spawn.
std::shared_mutex& creation_gap() {
  // Never destroyed: a host thread may still be inside a call while the process exits.
  static auto* const gap = new std::shared_mutex;
  return *gap;
}

bool mark_close_on_exec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

// Closes `fd`, keeping the errno of the failure that made us give it up.
void discard(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

}  // namespace

int pipe_close_on_exec(int (&ends)[2]) {
  std::shared_lock gap(creation_gap());
  if (::pipe(ends) != 0) return errno;
  if (mark_close_on_exec(ends[0]) && mark_close_on_exec(ends[1])) return 0;
  const int error = errno;
  ::close(ends[0]);
  ::close(ends[1]);
  return error;
}

int socket_close_on_exec(int family, int type, int protocol) {
  std::shared_lock gap(creation_gap());
  const int fd = ::socket(family, type, protocol);
  if (fd < 0 || mark_close_on_exec(fd)) return fd;
  discard(fd);
  return -1;
}

SpawnExclusion::SpawnExclusion() {
  creation_gap().lock();
}

SpawnExclusion::~SpawnExclusion() {
  creation_gap().unlock();
}

}  // namespace qcli::base
