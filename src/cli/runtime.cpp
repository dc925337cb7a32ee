#include "cli/runtime.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "cli/api/offload.h"

namespace asio = boost::asio;

namespace qcli {
namespace {

// The worker pool of one event loop, kept as a service of it so that any code holding an executor
// can start it. Long CPU work goes there (api/offload.h: large response bodies through the client
// settings, and the command layer's large documents); the loop itself runs only on the calling
// thread.
class WorkerPool : public asio::io_context::service {
 public:
  static inline asio::io_context::id id;

  explicit WorkerPool(asio::io_context& context) : asio::io_context::service(context) {}
  ~WorkerPool() override { join(); }

  void start() {
    std::lock_guard lock(mutex_);
    if (pool_) return;
    pool_.emplace(std::max(1u, std::thread::hardware_concurrency()));
    api::set_workers(get_io_context(), pool_->get_executor());
  }

  // Work the pool has not begun is dropped; work under way is finished.
  void join() {
    std::lock_guard lock(mutex_);
    if (!pool_) return;
    pool_->stop();
    pool_->join();
  }

 private:
  // Runs while the loop shuts down, before it destroys its own pending work: whatever the pool
  // still holds goes first, together with the coroutines waiting on it.
  void shutdown() override {
    join();
    std::lock_guard lock(mutex_);
    pool_.reset();
  }

  std::mutex mutex_;
  std::optional<asio::thread_pool> pool_;
};

}  // namespace

void start_workers(asio::io_context& context) {
  asio::use_service<WorkerPool>(context).start();
}

Runtime::Runtime() {
  // The reactor (epoll here, kqueue on macOS) would otherwise be made by a command's first wait,
  // where the system refusing it (no descriptor left) would pass for a fault of ours. A timer's
  // service makes it now.
  [[maybe_unused]] asio::steady_timer reactor_made(context_);
}

void Runtime::drive() {
  auto guard = asio::make_work_guard(context_);
  context_.run();
}

Runtime::~Runtime() {
  context_.stop();
  if (asio::has_service<WorkerPool>(context_)) asio::use_service<WorkerPool>(context_).join();
  // Destroying the context then destroys the frames of tasks still pending, which releases what
  // they hold.
}

}  // namespace qcli
