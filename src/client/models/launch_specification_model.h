#pragma once
// What the instances of a bid start with; read inside a bid, written inside a bid request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qcli::client::models {

struct LaunchSpecificationModel {
  std::vector<std::string> volumes;
  std::vector<std::string> ssh_keys;  // FIDs of the keys authorised on the instances
  std::optional<std::string> startup_script;
  std::optional<std::string> kubernetes_cluster;
  std::optional<std::string> image_version;
  std::optional<std::int32_t> memory_gb;
  bool operator==(const LaunchSpecificationModel&) const = default;
};

}  // namespace qcli::client::models
