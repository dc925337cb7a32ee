#pragma once
// Two waits that keep the user informed on one line of standard output, redrawn in place, and run
// on the calling command's task.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/api/join.h"
#include "cli/process/ssh_host.h"
#include "client/http/api_settings.h"

namespace qcli::wait {

// Polls the bid every 2 s until the expected number of its instances (the bid's own
// instance_quantity when none is given) have SSH destinations and the bid is Allocated: false;
// or until the bid is Terminated: true. Fails on a service error, or after 10 minutes.
api::Task<bool> wait_for_instances(client::ApiSettings settings, std::string bid_fid,
                                   std::string bid_name,
                                   std::optional<std::int32_t> expected_count);

// Probes "ubuntu@{destination}" with a batch login every 2 s until one succeeds. Fails after
// 2 minutes; a probe that cannot start only counts as not ready yet.
api::Task<void> wait_for_ssh(process::SshHost destination);

}  // namespace qcli::wait
