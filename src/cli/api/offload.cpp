#include "cli/api/offload.h"

#include <mutex>

namespace qcli::api {
namespace {

namespace asio = boost::asio;

// The loop's worker executor, kept as a service of the loop so that any code holding an executor
// of it finds the pool.
class Workers : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;
  explicit Workers(asio::execution_context& context) : asio::execution_context::service(context) {}

  void set(const asio::any_io_executor& pool) {
    std::lock_guard lock(mutex_);
    pool_ = pool;
  }
  std::optional<asio::any_io_executor> get() {
    std::lock_guard lock(mutex_);
    return pool_;
  }

 private:
  void shutdown() override {
    std::lock_guard lock(mutex_);
    pool_.reset();
  }

  std::mutex mutex_;
  std::optional<asio::any_io_executor> pool_;
};

}  // namespace

void set_workers(asio::execution_context& loop, const asio::any_io_executor& workers) {
  asio::use_service<Workers>(loop).set(workers);
}

std::optional<asio::any_io_executor> workers_of(asio::execution_context& loop) {
  if (!asio::has_service<Workers>(loop)) return std::nullopt;
  return asio::use_service<Workers>(loop).get();
}

}  // namespace qcli::api
