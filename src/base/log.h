#pragma once
// A small logging facade: levels, per-record targets and one optional sink. No sink is installed
// and the maximum level is Off by default, so records cost one atomic load and are never built.

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace qcli::log {

enum class Level { Off = 0, Error, Warn, Info, Debug, Trace };

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

using Sink = std::function<void(const Record&)>;

namespace detail {
inline std::atomic<Level> max_level{Level::Off};
}

// Whether a record of `level` would reach a sink; check before building the message.
inline bool enabled(Level level) {
  return level != Level::Off && level <= detail::max_level.load(std::memory_order_relaxed);
}

// Installs (or, with an empty sink, removes) the one sink and the maximum level it admits.
void set_sink(Sink sink, Level max_level);

// Offers a record to the sink, if one is installed and the level admits it.
void emit(Level level, std::string_view target, std::string_view message);

}  // namespace qcli::log
