#pragma once
// What the access-layer benchmark drivers share: the fake service's address and key put where
// build_api_config reads them, one runtime with its workers as a command has, and the time from the
// runtime's start to the end of the task, printed as "MS ms COUNT WHAT".

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/runtime.h"

namespace qcli::bench {

using CountingTask = std::function<api::Task<std::size_t>(client::ApiSettings)>;

inline int run_timed(const char* program, const char* url, const char* token, const char* what,
                     CountingTask task) {
  ::setenv("QUARN_API_URL", url, 1);
  ::setenv("QUARN_API_KEY", token, 1);
  auto start = std::chrono::steady_clock::now();
  Runtime runtime;
  start_workers(runtime.context());
  auto count = runtime.block_on([&]() -> api::Task<std::size_t> {
    auto settings = co_await api::build_api_config();
    QCLI_CO_TRY(settings);
    co_return co_await task(std::move(*settings));
  }());
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!count) {
    std::fprintf(stderr, "%s: %s\n", program, count.error().message().c_str());
    return 1;
  }
  std::printf("%.3f ms %zu %s\n", ms, *count, what);
  return 0;
}

}  // namespace qcli::bench
