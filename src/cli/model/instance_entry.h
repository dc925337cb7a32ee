#pragma once
// An instance together with the project FID it was fetched for.

#include <string>

#include "client/models/instance_model.h"

namespace qcli::model {

struct InstanceEntry {
  client::models::InstanceModel instance;
  std::string project;
};

}  // namespace qcli::model
