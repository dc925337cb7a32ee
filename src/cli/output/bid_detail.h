#pragma once
// The detail view of one bid (`instance info`): its fields in one column of values, then the table
// of its instances.

#include <chrono>
#include <span>
#include <string>

#include "cli/fetched/records.h"
#include "client/models/bid_model.h"

namespace qcli::output {

// The whole block, from its leading empty line to its closing one. The instance heading and table
// appear only when there are instances; the Created line's age is taken against `now`.
std::string bid_detail_text(const client::models::BidModel& bid,
                            std::span<const fetched::InstanceEntry> instances,
                            std::chrono::system_clock::time_point now);

}  // namespace qcli::output
