#include "base/spread.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace qcli::base {
namespace {

// Shared with the pool tasks, which may start after the spread has ended: a late task finds no
// job left and never touches `job`.
struct Jobs {
  std::size_t count = 0;
  const SpreadJob* job = nullptr;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> ended{0};
};

void take_jobs(Jobs& jobs) {
  for (std::size_t index = jobs.next.fetch_add(1); index < jobs.count;
       index = jobs.next.fetch_add(1)) {
    (*jobs.job)(index);
    if (jobs.ended.fetch_add(1) + 1 == jobs.count) jobs.ended.notify_all();
  }
}

}  // namespace

void run_in_turn(std::size_t count, const SpreadJob& job) {
  for (std::size_t index = 0; index < count; ++index) job(index);
}

Spread spread_over(std::function<void(std::function<void()>)> post, std::size_t workers) {
  return [post = std::move(post), workers](std::size_t count, const SpreadJob& job) {
    if (count == 0) return;
    auto jobs = std::make_shared<Jobs>();
    jobs->count = count;
    jobs->job = &job;
    const std::size_t helpers = std::min(workers, count - 1);
    for (std::size_t i = 0; i < helpers; ++i) post([jobs] { take_jobs(*jobs); });
    take_jobs(*jobs);
    for (std::size_t ended = jobs->ended.load(); ended != count; ended = jobs->ended.load()) {
      jobs->ended.wait(ended);
    }
  };
}

}  // namespace qcli::base
