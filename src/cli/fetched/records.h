#pragma once
// What the access layer hands to the output and the commands, beyond the service's own records.

#include <string>
#include <unordered_map>

#include "client/models/instance_model.h"
#include "client/models/instance_type_model.h"

namespace qcli::fetched {

// An instance together with the project FID it was fetched for.
struct InstanceEntry {
  client::models::InstanceModel instance;
  std::string project;
};

// Instance types by FID. Iteration order is unspecified: whoever shows types sorts them first.
using InstanceTypeMap = std::unordered_map<std::string, client::models::InstanceTypeModel>;

}  // namespace qcli::fetched
