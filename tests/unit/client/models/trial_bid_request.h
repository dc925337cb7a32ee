#pragma once
// The bid request of the service's own example, for the tests that write one.

#include "client/models/create_bid_request.h"

namespace qcli::test {

inline client::models::CreateBidRequest trial_bid_request() {
  client::models::CreateBidRequest request;
  request.project = "proj_a";
  request.region = "us-east-1";
  request.instance_type = "it_a";
  request.limit_price = "$2.50";
  request.instance_quantity = 1;
  request.name = "trial";
  request.launch_specification.ssh_keys = {"sshkey_a"};
  request.launch_specification.kubernetes_cluster = "clust_a";
  return request;
}

}  // namespace qcli::test
