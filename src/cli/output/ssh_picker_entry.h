#pragma once
// One candidate of the interactive ssh picker.

#include <string>

#include "client/models/instance_model.h"

namespace qcli::output {

struct SshPickerEntry {
  client::models::InstanceModel instance;
  std::string project;      // the project FID it was fetched for; never shown
  bool selectable = false;  // only running instances can be reached
  bool operator==(const SshPickerEntry&) const = default;
};

}  // namespace qcli::output
