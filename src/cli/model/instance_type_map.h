#pragma once
// Instance types by FID. Iteration order is unspecified: whoever shows types sorts them first.

#include <string>
#include <unordered_map>

#include "client/models/instance_type_model.h"

namespace qcli::model {

using InstanceTypeMap = std::unordered_map<std::string, client::models::InstanceTypeModel>;

}  // namespace qcli::model
