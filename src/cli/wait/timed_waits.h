#pragma once
// The waits on a clock of the caller's: for tests, which shorten the intervals and end the time
// when they choose. Commands call the overloads of waits.h, which use the fixed timings.

#include "cli/wait/wait_clock.h"
#include "cli/wait/waits.h"

namespace qcli::wait {

api::Task<bool> wait_for_instances(client::ApiSettings settings, std::string bid_fid,
                                   std::string bid_name, std::optional<std::int32_t> expected_count,
                                   WaitClock& clock);

api::Task<void> wait_for_ssh(process::SshHost destination, WaitClock& clock);

}  // namespace qcli::wait
