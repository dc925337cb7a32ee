#pragma once
// The command table of the whole command line.

#include "cli/args/grammar.h"

namespace qcli::args {

// A fresh tree for the root command `qcli`: every command, its arguments bound to the fields of
// its record, and its place in `Cli`.
Command cli_command();

}  // namespace qcli::args
