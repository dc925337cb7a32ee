#pragma once
// A spot bid (GET/POST /v2/spot/bids) and one page of bids.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/models/launch_specification_model.h"
#include "client/models/statuses.h"

namespace qcli::client::models {

struct BidModel {
  std::string fid;
  std::string name;
  std::string project;
  std::string created_by;  // a teammate's FID
  std::string created_at;
  std::optional<std::string> deactivated_at;
  std::string limit_price;  // price per hour, as the service sent it
  std::int32_t instance_quantity = 0;
  std::string instance_type;
  std::optional<std::string> region;
  std::vector<std::string> instances;
  LaunchSpecificationModel launch_specification;
  BidStatus status = BidStatus::Open;
  bool operator==(const BidModel&) const = default;
};

struct GetBidsResponse {
  std::vector<BidModel> data;
  std::optional<std::string> next_cursor;  // none on the last page
  bool operator==(const GetBidsResponse&) const = default;
};

}  // namespace qcli::client::models
