#pragma once
// One access function per use of the service: each calls its endpoint operation (page after page
// for the paged lists), times every successful request and turns a client failure into the command
// error that users see.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/api/join.h"
#include "cli/fetched/records.h"
#include "client/http/api_settings.h"
#include "client/models/models.h"

namespace qcli::api {

using client::ApiSettings;

using fetched::InstanceEntry;
using fetched::InstanceTypeMap;

Task<void> cancel_bid(ApiSettings settings, std::string bid_fid);
// All pages, or only the first when a limit is given (the service applies the limit).
Task<std::vector<client::models::BidModel>> list_bids(ApiSettings settings,
                                                      std::optional<std::string> project,
                                                      std::optional<std::string> status,
                                                      std::optional<std::int32_t> limit);
Task<std::vector<client::models::BidModel>> find_bids_by_name(ApiSettings settings,
                                                              std::string name);
Task<std::vector<client::models::ProjectModel>> list_projects(ApiSettings settings);
Task<std::vector<client::models::NewSshKeyModel>> list_ssh_keys(ApiSettings settings,
                                                                std::string project);
Task<std::vector<client::models::TeammateResponse>> list_teammates(ApiSettings settings);
Task<InstanceTypeMap> list_instance_types(ApiSettings settings);
Task<std::vector<client::models::AuctionModel>> list_availability(ApiSettings settings);
Task<std::vector<InstanceEntry>> list_instances(ApiSettings settings, std::string project);
Task<std::vector<client::models::KubernetesClusterModel>> list_clusters(ApiSettings settings,
                                                                        std::string project);
Task<client::models::KubernetesClusterModel> get_cluster(ApiSettings settings,
                                                         std::string cluster_fid);
Task<std::pair<InstanceTypeMap, std::vector<client::models::AuctionModel>>>
fetch_types_and_availability(ApiSettings settings);
Task<client::models::BidModel> get_bid(ApiSettings settings, std::string bid_fid);
Task<std::vector<client::models::InstanceModel>> list_bid_instances(ApiSettings settings,
                                                                    std::string project,
                                                                    std::string bid_fid);
Task<client::models::BidModel> create_bid(ApiSettings settings,
                                          client::models::CreateBidRequest request);

}  // namespace qcli::api
