#include "cli/runtime.h"

#include <system_error>

#include <boost/asio/executor_work_guard.hpp>

namespace qcli {

std::expected<std::unique_ptr<Runtime>, std::string> Runtime::create() {
  std::unique_ptr<Runtime> runtime(new Runtime());
  unsigned count = std::max(1u, std::thread::hardware_concurrency());
  try {
    runtime->workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      runtime->workers_.emplace_back([ctx = &runtime->context_] {
        auto guard = boost::asio::make_work_guard(*ctx);
        ctx->run();
      });
    }
  } catch (const std::system_error& e) {
    runtime->context_.stop();
    return std::unexpected(std::string(e.what()));
  }
  return runtime;
}

void Runtime::drive() {
  auto guard = boost::asio::make_work_guard(context_);
  context_.run();
}

Runtime::~Runtime() {
  context_.stop();
  for (auto& worker : workers_) worker.join();
  // Destroying the context destroys the frames of tasks still pending (the signal watcher among
  // them), which releases what they hold.
}

}  // namespace qcli
