#pragma once
// Whether help and usage errors are written with colour, decided for the stream they go to.

#include <optional>
#include <string_view>

namespace qcli::args {

// The environment variables that bear on the choice; absent when unset.
struct ColourEnv {
  std::optional<std::string_view> no_color;
  std::optional<std::string_view> clicolor_force;
  std::optional<std::string_view> clicolor;
  std::optional<std::string_view> term;
  std::optional<std::string_view> ci;
};

// The first rule that applies: NO_COLOR, CLICOLOR_FORCE, CLICOLOR=0, not a terminal, TERM,
// CLICOLOR, CI; otherwise no colour.
bool colour_wanted(const ColourEnv& env, bool stream_is_terminal);

ColourEnv colour_env_from_process();
bool colour_wanted_for_fd(int fd);

}  // namespace qcli::args
