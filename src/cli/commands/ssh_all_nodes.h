#pragma once
// One remote command on every node of a bid at once, each node's output gathered and printed under
// its prefix; or, with `--show`, the command lines that would run.

#include <vector>

#include "cli/api/join.h"
#include "cli/args/records.h"
#include "cli/lookup/bid_instances.h"

namespace qcli::commands {

// Nodes are the instances' positions. Every destination is checked as a host first; then, unless
// `--no-wait` or `--show`, waits for SSH on each node with a destination, one after another. The
// remote exit statuses decide nothing.
api::Task<void> run_on_all_nodes(const args::SshArgs& args, const lookup::BidInstances& found);

}  // namespace qcli::commands
