#pragma once
// kubectl's own lock on a kubeconfig: the file "{path}.lock", created exclusively by whoever is
// about to change the kubeconfig and removed when done. kubectl refuses to change a file whose
// lock is there, and so do we: held from the re-read of the file to the rename of the new one, it
// keeps a kubectl run (or another update) from changing the file in between.

#include <filesystem>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "cli/util/command_error.h"

namespace qcli::commands {

class KubeconfigLock {
 public:
  // Takes the lock of `path`, waiting a few seconds for a holder to let go (two updates started
  // together take turns); a lock that stays is an error naming its file, any other failure an
  // error naming the system's reason. While held, the lock file is in the cleanup registry, so
  // that a signal removes it too.
  static boost::asio::awaitable<CommandResult<KubeconfigLock>> take(
      const std::filesystem::path& path);

  // Removes the lock file. Where that fails, the error names the system's reason and the file,
  // which kubectl would otherwise find there and refuse to change the kubeconfig. A lock file that
  // another program removed meanwhile is not an error. The destructor releases a lock still held
  // and drops the error.
  CommandResult<void> release();

  KubeconfigLock(KubeconfigLock&& other) noexcept;
  KubeconfigLock& operator=(KubeconfigLock&&) = delete;
  KubeconfigLock(const KubeconfigLock&) = delete;
  ~KubeconfigLock();

 private:
  explicit KubeconfigLock(std::string file) : file_(std::move(file)) {}
  std::string file_;  // empty once moved from
};

}  // namespace qcli::commands
