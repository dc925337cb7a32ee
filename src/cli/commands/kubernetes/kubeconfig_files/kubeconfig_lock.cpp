#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "cli/commands/kubernetes/kubeconfig_files/reasoned_failure.h"
#include "cli/term/cleanup_registry.h"

namespace qcli::commands {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// kubectl holds its lock for one write; another update holds ours for one kubectl run.
constexpr auto kRetryEvery = 50ms;
constexpr int kTries = 200;  // 10 s

// 0: created; else the errno of the failure.
int create_lock_file(const std::string& file) {
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

asio::awaitable<CommandResult<KubeconfigLock>> KubeconfigLock::take(
    const std::filesystem::path& path) {
  const std::string file = path.string() + ".lock";
  asio::steady_timer timer(co_await asio::this_coro::executor);
  for (int tries = 1;; ++tries) {
    const int error = create_lock_file(file);
    if (error == 0) break;
    if (error != EEXIST)
      co_return std::unexpected(
          failure_with_reason("Failed to lock kubeconfig", process::OsError{error}));
    if (tries == kTries) {
      co_return command_error(fmt::format(
          "Failed to lock kubeconfig: {} exists, so another program is changing the kubeconfig "
          "(remove that file if none is)",
          file));
    }
    timer.expires_after(kRetryEvery);
    co_await timer.async_wait(asio::use_awaitable);
  }
  // Registered once ours: a signal between the creation and this line leaves the lock behind,
  // which kubectl reports by name, whereas registering first could remove another program's.
  cleanup_registry().register_temporary(file);
  co_return KubeconfigLock(file);
}

KubeconfigLock::KubeconfigLock(KubeconfigLock&& other) noexcept
    : file_(std::exchange(other.file_, {})) {}

CommandResult<void> KubeconfigLock::release() {
  const std::string file = std::exchange(file_, {});
  const int error = ::unlink(file.c_str()) == 0 ? 0 : errno;
  cleanup_registry().unregister_temporary(file);
  if (error == 0 || error == ENOENT) return {};
  return command_error(fmt::format(
      "Failed to unlock kubeconfig: {}; remove {}, which keeps kubectl from changing the "
      "kubeconfig",
      process::OsError{error}.text(), file));
}

KubeconfigLock::~KubeconfigLock() {
  // Left on the way out of another failure, which is the one to report.
  if (!file_.empty()) {
    [[maybe_unused]] const auto released = release();
  }
}

}  // namespace qcli::commands
