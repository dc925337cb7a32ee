/*
 * Records, for each event-loop execution context, the worker executor that body decoding may run
 * on, held as an Asio service that offload_decoding_to installs and sets. decoding_executor reads
 * it back, or nothing when it was never set, and the context's shutdown drops it. Every access to
 * pool_ takes mutex_.
 */
#include "client/http/decode_offload.h"

#include <mutex>

namespace qcli::client::http {
namespace {

namespace asio = boost::asio;

class DecodeOffload : public asio::execution_context::service {
 public:
  static inline asio::execution_context::id id;
  explicit DecodeOffload(asio::execution_context& context)
      : asio::execution_context::service(context) {}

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

void offload_decoding_to(asio::execution_context& loop, const asio::any_io_executor& pool) {
  asio::use_service<DecodeOffload>(loop).set(pool);
}

std::optional<asio::any_io_executor> decoding_executor(asio::execution_context& loop) {
  // Checked first so that a mere lookup never creates the service.
  if (!asio::has_service<DecodeOffload>(loop)) return std::nullopt;
  return asio::use_service<DecodeOffload>(loop).get();
}

}  // namespace qcli::client::http
