#pragma once
// The body of a bid creation (POST /v2/spot/bids); written only, never read.

#include <cstdint>
#include <string>

#include "client/models/launch_specification_model.h"

namespace qcli::client::models {

struct CreateBidRequest {
  std::string project;
  std::string region;
  std::string instance_type;
  std::string limit_price;
  std::int32_t instance_quantity = 0;
  std::string name;
  LaunchSpecificationModel launch_specification;
  bool operator==(const CreateBidRequest&) const = default;
};

// Appends the compact JSON body (no white space, optional launch members only when present).
void append_create_bid_request(std::string& out, const CreateBidRequest& request);

inline std::string serialize_create_bid_request(const CreateBidRequest& request) {
  std::string out;
  append_create_bid_request(out, request);
  return out;
}

}  // namespace qcli::client::models
