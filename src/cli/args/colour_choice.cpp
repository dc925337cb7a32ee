/*
 * Reads the colour-related environment variables into a ColourEnv and applies colour_wanted's
 * ordered rules, using isatty on the given descriptor as the terminal test.
 */
#include "cli/args/colour_choice.h"

#include <unistd.h>
#include <cstdlib>

namespace qcli::args {

namespace {

bool set_non_empty(const std::optional<std::string_view>& value) {
  return value.has_value() && !value->empty();
}

std::optional<std::string_view> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

bool colour_wanted(const ColourEnv& env, bool stream_is_terminal) {
  // NO_COLOR and CLICOLOR_FORCE count only when non-empty; an empty value falls through to the
  // later rules.
  if (set_non_empty(env.no_color)) return false;
  if (set_non_empty(env.clicolor_force)) return true;
  // Only the exact value "0" turns colour off here. Any other CLICOLOR value, even an empty one,
  // matters only on a terminal: with TERM=dumb and CLICOLOR=1, the check on TERM fails and the
  // CLICOLOR check returns true.
  if (env.clicolor == "0") return false;
  if (!stream_is_terminal) return false;
  if (env.term.has_value() && *env.term != "dumb") return true;
  if (env.clicolor.has_value()) return true;
  return env.ci.has_value();
}

ColourEnv colour_env_from_process() {
  return ColourEnv{.no_color = env_value("NO_COLOR"),
                   .clicolor_force = env_value("CLICOLOR_FORCE"),
                   .clicolor = env_value("CLICOLOR"),
                   .term = env_value("TERM"),
                   .ci = env_value("CI")};
}

bool colour_wanted_for_fd(int fd) {
  // isatty returns 1 only for a terminal; on error it returns 0, which means no colour unless
  // colour is forced.
  return colour_wanted(colour_env_from_process(), ::isatty(fd) == 1);
}

}  // namespace qcli::args
