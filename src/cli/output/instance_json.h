#pragma once
// The --json object of an instance (`instance info`, `k8s info`).

#include <nlohmann/json.hpp>

#include <span>

#include "cli/fetched/records.h"
#include "client/models/instance_model.h"

namespace qcli::output {

nlohmann::json instance_json_object(const client::models::InstanceModel& instance);

// An array of one object per entry, in order.
nlohmann::json instance_json(std::span<const fetched::InstanceEntry> entries);

}  // namespace qcli::output
