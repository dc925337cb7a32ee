#pragma once
// One remote command on every node of a bid at once, each node's output gathered and printed under
// its prefix; or, with `--show`, the command lines that would run.

#include <vector>

#include "cli/api/join.h"
#include "cli/args/records.h"
#include "client/models/instance_model.h"

namespace qcli::commands {

// Nodes are the instances' positions. Unless `--no-wait` or `--show`, waits for SSH on each node
// with a destination first, one after another. The remote exit statuses decide nothing.
api::Task<void> run_on_all_nodes(const args::SshArgs& args,
                                 const std::vector<client::models::InstanceModel>& instances);

}  // namespace qcli::commands
