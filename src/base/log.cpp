/*
 * Holds the one sink behind a mutex; `emit` copies its shared pointer under the lock and calls it
 * unlocked, so a sink replaced meanwhile lives until that call returns.
 */
#include "base/log.h"

#include <mutex>

namespace qcli::log {
namespace {

std::mutex g_mutex;
std::shared_ptr<const Sink> g_sink;

}  // namespace

void set_sink(Sink sink, Level max_level) {
  std::lock_guard lock(g_mutex);
  g_sink = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  detail::max_level.store(g_sink ? max_level : Level::Off, std::memory_order_relaxed);
}

void emit(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(g_mutex);
    sink = g_sink;
  }
  if (sink) (*sink)(Record{level, target, message});
}

}  // namespace qcli::log
