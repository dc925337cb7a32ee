#include "cli/runtime.h"

#include <algorithm>
#include <mutex>

#include <boost/asio/executor_work_guard.hpp>

namespace asio = boost::asio;

namespace qcli {
namespace {

// The worker threads of one context, kept as a service of it so that any code holding an executor
// can start them.
class WorkerPool : public asio::io_context::service {
 public:
  static inline asio::io_context::id id;

  explicit WorkerPool(asio::io_context& context) : asio::io_context::service(context) {}
  ~WorkerPool() override { join(); }

  void start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      workers_.emplace_back([ctx = &get_io_context()] {
        auto guard = asio::make_work_guard(*ctx);
        ctx->run();
      });
    }
  }

  void join() {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) worker.join();
    workers_.clear();
  }

 private:
  void shutdown() override {}

  std::mutex mutex_;
  bool started_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace

void start_workers(asio::io_context& context) { asio::use_service<WorkerPool>(context).start(); }

void Runtime::drive() {
  auto guard = asio::make_work_guard(context_);
  context_.run();
}

Runtime::~Runtime() {
  context_.stop();
  if (asio::has_service<WorkerPool>(context_)) asio::use_service<WorkerPool>(context_).join();
  // Destroying the context then destroys the frames of tasks still pending (the signal watcher
  // among them), which releases what they hold.
}

}  // namespace qcli
