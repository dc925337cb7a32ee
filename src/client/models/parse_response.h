#pragma once
// Whole-body readers, one per success type of the service's endpoints. Each reads the complete text
// strictly (one value, white space around it only) and returns the value or the first fault.

#include <expected>
#include <string_view>
#include <vector>

#include "client/json/read_error.h"
#include "client/models/auction_model.h"
#include "client/models/bid_model.h"
#include "client/models/instance_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/project_model.h"
#include "client/models/ssh_key_model.h"
#include "client/models/teammate_response.h"

namespace qcli::client::models {

template <class T>
using ReadResult = std::expected<T, json::ReadError>;

ReadResult<std::vector<ProjectModel>> parse_project_list(std::string_view body);
ReadResult<std::vector<NewSshKeyModel>> parse_ssh_key_list(std::string_view body);
ReadResult<std::vector<TeammateResponse>> parse_teammate_list(std::string_view body);
ReadResult<std::vector<InstanceTypeModel>> parse_instance_type_list(std::string_view body);
ReadResult<std::vector<AuctionModel>> parse_auction_list(std::string_view body);
ReadResult<std::vector<KubernetesClusterModel>> parse_kubernetes_cluster_list(
    std::string_view body);
ReadResult<KubernetesClusterModel> parse_kubernetes_cluster(std::string_view body);
ReadResult<BidModel> parse_bid(std::string_view body);
ReadResult<GetBidsResponse> parse_get_bids_response(std::string_view body);
ReadResult<GetInstancesResponse> parse_get_instances_response(std::string_view body);

}  // namespace qcli::client::models
