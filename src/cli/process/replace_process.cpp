#include "cli/process/replace_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/close_on_exec.h"
#include "cli/process/spawn_child.h"

extern char** environ;

namespace qcli::process {
namespace {

// Ignored signals stay ignored across exec, and the mask is kept: both are put to their defaults
// for the new program and back when the exec fails. Handlers need nothing: exec resets them.
class DefaultSignalsForExec {
 public:
  DefaultSignalsForExec() {
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN &&
          ::sigaction(signal, &deflt, nullptr) == 0)
        ignored_.push_back(signal);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, &mask_);
  }
  ~DefaultSignalsForExec() {
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int signal : ignored_) ::sigaction(signal, &ignore, nullptr);
  }
  DefaultSignalsForExec(const DefaultSignalsForExec&) = delete;
  DefaultSignalsForExec& operator=(const DefaultSignalsForExec&) = delete;

 private:
  std::vector<int> ignored_;
  sigset_t mask_;
};

}  // namespace

OsError replace_process_with(const std::vector<std::string>& argv) {
  if (argv.empty()) return OsError{EINVAL};
  std::vector<char*> pointers = argument_pointers(argv);
  const std::vector<std::string> entries = environment_with({});
  std::vector<char*> entry_pointers = argument_pointers(entries);
  DefaultSignalsForExec defaults;
  // The new program must not inherit a descriptor another call has open without its flag yet.
  const base::SpawnExclusion exclusion;
  // execvp searches the path as posix_spawnp does and hands over `environ`: pointed at the
  // environment without the API key for the exec, and back when it failed.
  char** const inherited = std::exchange(environ, entry_pointers.data());
  ::execvp(pointers[0], pointers.data());
  const int error = errno;
  environ = inherited;
  return OsError{error};
}

}  // namespace qcli::process
