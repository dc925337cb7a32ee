#pragma once
// Usage lines and the display forms of arguments.

#include <string>
#include <vector>

#include "cli/args/grammar.h"

namespace qcli::args {

// How messages name an argument: "--state <STATE>", "--json", "<BID_NAME>".
std::string arg_display(const Arg& arg);

// The usage shown in help, styled, without the "Usage:" heading, e.g.
// "qcli instance list [OPTIONS]" or "qcli ssh [OPTIONS] [BID_NAME] [COMMAND]...".
std::string full_usage(const Command& command);

// The usage of an error once arguments have been matched (`used`, by index in command.args): the
// command's name, its required arguments, then the other used ones, in declaration order.
std::string smart_usage(const Command& command, const std::vector<bool>& used);

}  // namespace qcli::args
