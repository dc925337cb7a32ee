#pragma once
// The help text of one command.

#include <string>

#include "cli/args/grammar.h"

namespace qcli::args {

// About text, usage, then the "Commands", "Arguments" and "Options" sections (each only when
// not empty), styled, ending with one line feed.
std::string render_help(const Command& command);

}  // namespace qcli::args
