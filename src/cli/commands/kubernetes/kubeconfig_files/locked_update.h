#pragma once
// The write of the update, made under kubectl's lock and only over the file the user was shown.

#include <filesystem>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "cli/commands/kubernetes/kubeconfig_files/local_kubeconfig.h"
#include "cli/kubeconfig/kubeconfig.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

struct KubeconfigUpdate {
  std::filesystem::path path;  // as the user names it
  LocalKubeconfig shown;       // the file the change check was made on
  kubeconfig::KubeConfig rewritten;
  std::string context_name;
  bool backup = true;
};

// With the lock of the path held: the file read again, and when another program changed it since
// it was shown, merged from as it is now, unless that program changed the entries of the context
// name (then nothing is written, and the error says so); a file the user may not write refused;
// the backup ("Created backup: {}"); the merge through kubectl; and the write, unless the file
// changed again meanwhile, which merges again, a few times at most. The backup then loses any
// permission the written file no longer has. Says on standard error when the write took
// permissions away, then "Updated kubeconfig at {}". The lock is released on every way out; a
// failure to remove it after the write is the command's error.
boost::asio::awaitable<CommandResult<void>> update_under_lock(KubeconfigUpdate update);

}  // namespace qcli::commands
