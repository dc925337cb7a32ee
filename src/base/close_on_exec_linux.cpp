#include "base/close_on_exec.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace qcli::base {

int pipe_close_on_exec(int (&ends)[2]) {
  return ::pipe2(ends, O_CLOEXEC) == 0 ? 0 : errno;
}

int socket_close_on_exec(int family, int type, int protocol) {
  return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

// The flag comes with the descriptor: there is no gap to keep a spawn out of.
SpawnExclusion::SpawnExclusion() = default;
SpawnExclusion::~SpawnExclusion() = default;

}  // namespace qcli::base
