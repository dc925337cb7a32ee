#pragma once
// The waits with a clock of the caller's choosing: for tests, which shorten intervals and limits.
// Commands call the overloads of waits.h, which use the fixed timings.

#include "cli/wait/wait_clock.h"
#include "cli/wait/waits.h"

namespace qcli::wait {

api::Task<bool> wait_for_instances(client::ApiSettings settings, std::string bid_fid,
                                   std::string bid_name, std::optional<std::int32_t> expected_count,
                                   WaitTiming timing);

api::Task<void> wait_for_ssh(process::SshHost destination, WaitTiming timing);

}  // namespace qcli::wait
