#pragma once
// The spot availability of one instance type in one region (GET /v2/spot/availability).

#include <cstdint>
#include <optional>
#include <string>

namespace qcli::client::models {

struct AuctionModel {
  std::string fid;
  std::string instance_type;  // joins InstanceTypeModel::fid
  std::string region;
  std::int32_t capacity = 0;
  std::string last_instance_price;                    // shown as the spot price
  std::optional<std::string> lowest_allocated_price;  // shown as the win price
  bool adjustable_memory = false;
  std::optional<std::string> default_image_version;
  bool operator==(const AuctionModel&) const = default;
};

}  // namespace qcli::client::models
