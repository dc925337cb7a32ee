#pragma once
// The command tree of the whole command line, as plain tables.

#include "cli/args/grammar.h"

namespace qcli::args {

// A fresh tree for the root command `qcli` with every command, argument and group.
Command cli_command();

// `command` with the `SshArgs` group and arguments (both `ssh` and `instance ssh`).
Command add_ssh_args(Command command);
// The `instance` command with its six subcommands.
Command add_instance_subcommands(Command command);
// The `k8s` command with its four subcommands.
Command add_k8s_subcommands(Command command);

}  // namespace qcli::args
