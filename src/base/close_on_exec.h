#pragma once
// Descriptors that no child of ours inherits. Linux creates them close-on-exec in the same call;
// elsewhere (macOS) they are marked right after they are made, and a spawn of ours waits until no
// such creation is halfway, so that a child started from another thread cannot inherit one in
// between. A program the host starts with fork and exec in that moment still can: only Linux closes
// that gap.

namespace qcli::base {

// pipe(2), both ends close-on-exec: 0, or the errno value.
int pipe_close_on_exec(int (&ends)[2]);

// socket(2), close-on-exec: the descriptor, or -1 with errno set.
int socket_close_on_exec(int family, int type, int protocol);

// Held around starting a child: no descriptor of the calls above is then open without its flag.
class SpawnExclusion {
 public:
  SpawnExclusion();
  ~SpawnExclusion();
  SpawnExclusion(const SpawnExclusion&) = delete;
  SpawnExclusion& operator=(const SpawnExclusion&) = delete;
};

}  // namespace qcli::base
