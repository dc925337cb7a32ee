#include "cli/process/spawn_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "base/close_on_exec.h"
#include "base/try.h"

// macOS gives a loaded library (this module) no `environ` to link against: there it is
// `*_NSGetEnviron()`, from <crt_externs.h>. Not tried here.
extern char** environ;

namespace qcli::process {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

OsResult<Pipe> make_pipe() {
  int fds[2];
  if (int error = base::pipe_close_on_exec(fds); error != 0) return std::unexpected(OsError{error});
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// What the child does with its descriptors before the program starts, and the ends of the pipes
// that only the child keeps: the parent closes them once the child has started.
class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  int null_device(int target, int flags) {
    return ::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", flags, 0);
  }
  int hand_over(UniqueFd fd, int target) {
    const int rc = ::posix_spawn_file_actions_adddup2(&actions_, fd.get(), target);
    child_ends_.push_back(std::move(fd));
    return rc;
  }
  int change_directory(const char* directory) {
    if (directory == nullptr) return 0;
    return ::posix_spawn_file_actions_addchdir_np(&actions_, directory);
  }
  void close_child_ends() { child_ends_.clear(); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  std::vector<UniqueFd> child_ends_;
};

// Every signal at its default disposition and none blocked in the child, whatever the host
// process ignores or blocks.
class DefaultSignals {
 public:
  DefaultSignals() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t all, none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~DefaultSignals() { ::posix_spawnattr_destroy(&attributes_); }
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

int connect_input(Input input, FileActions& actions) {
  if (input == Input::Null) return actions.null_device(STDIN_FILENO, O_RDONLY);
  auto pipe = make_pipe();
  if (!pipe) return pipe.error().code;
  // Our end closes with this scope: the child reads end-of-file at once.
  return actions.hand_over(std::move(pipe->read), STDIN_FILENO);
}

int connect_output(Output output, int target, FileActions& actions, UniqueFd& parent_end) {
  if (output == Output::Discard) return actions.null_device(target, O_WRONLY);
  auto pipe = make_pipe();
  if (!pipe) return pipe.error().code;
  parent_end = std::move(pipe->read);
  return actions.hand_over(std::move(pipe->write), target);
}

// The child has started but cannot be awaited. Without a watch on its end, this rare path
// (memory, or on some systems a thread, exhausted) kills it and reaps it at once, so that no child
// is left running unseen; a killed child is reaped promptly.
void abandon(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::vector<char*> argument_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> environment_with(const EnvironmentSettings& settings) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced =
        std::ranges::any_of(settings, [&](const auto& setting) { return setting.first == name; });
    if (!replaced && name != kWithheldVariable) entries.emplace_back(text);
  }
  for (const auto& [name, value] : settings) entries.push_back(name + "=" + value);
  return entries;
}

OsResult<SpawnedChild> spawn_child(const std::vector<std::string>& argv, Streams streams,
                                   const EnvironmentSettings& environment) {
  if (argv.empty()) return std::unexpected(OsError{EINVAL});
  SpawnedChild child;
  FileActions actions;
  if (int rc = connect_input(streams.input, actions); rc != 0) return std::unexpected(OsError{rc});
  if (int rc = connect_output(streams.output, STDOUT_FILENO, actions, child.output); rc != 0)
    return std::unexpected(OsError{rc});
  if (int rc = connect_output(streams.error, STDERR_FILENO, actions, child.error); rc != 0)
    return std::unexpected(OsError{rc});
  if (int rc = actions.change_directory(streams.directory); rc != 0) {
    return std::unexpected(OsError{rc});
  }

  // Taken before the child starts: a child once started can always be awaited, never killed for
  // want of a descriptor.
  auto reserved = reserve_watch();
  QCLI_TRY(reserved);

  DefaultSignals signals;
  std::vector<char*> pointers = argument_pointers(argv);
  const std::vector<std::string> entries = environment_with(environment);
  std::vector<char*> entry_pointers = argument_pointers(entries);
  pid_t pid = -1;
  int rc;
  {
    // No descriptor of another call may be open here without its close-on-exec flag.
    const base::SpawnExclusion exclusion;
    rc = ::posix_spawnp(&pid, pointers[0], actions.get(), signals.get(), pointers.data(),
                        entry_pointers.data());
  }
  actions.close_child_ends();
  if (rc != 0) return std::unexpected(OsError{rc});

  auto exit = watch_child(pid, std::move(*reserved));
  if (!exit) {
    abandon(pid);
    return std::unexpected(exit.error());
  }
  child.exit = std::move(*exit);
  return child;
}

}  // namespace qcli::process
