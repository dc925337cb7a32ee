/*
 * Registers the three ending signals on a shared signal pipe and turns a failure into a message
 * naming the signal that could not be set up.
 */
#include "cli/signal_registration.h"

#include <array>
#include <csignal>

#include <fmt/format.h>

#include "base/system_error_text.h"

namespace qcli {
namespace {

// Kept in the same order as the group below: a failure's index picks its name from here.
constexpr std::array<const char*, 3> kNames = {"SIGINT", "SIGTERM", "SIGHUP"};

base::SignalGroup& ending_signals() {
  // A function-local static, so every acquire shares this one group.
  static base::SignalGroup group({SIGINT, SIGTERM, SIGHUP});
  return group;
}

}  // namespace

std::expected<SignalRegistration, std::string> SignalRegistration::acquire() {
  auto pipe = base::SignalPipe::acquire(ending_signals());
  if (!pipe) {
    const int error = pipe.error().error;
    return std::unexpected(fmt::format("Failed to setup {} handler: {} (os error {})",
                                       kNames[pipe.error().index], base::system_error_text(error),
                                       error));
  }
  return SignalRegistration(std::move(*pipe));
}

}  // namespace qcli
