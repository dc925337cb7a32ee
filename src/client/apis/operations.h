/*
 * Declares the service's endpoint operations, each returning an awaitable that yields its success
 * record or an ApiError typed by that operation's own error entity. Settings and every parameter
 * are taken by value, so the caller's arguments are not referenced once the call is made.
 */
#pragma once
// The endpoint operations of the service, one per endpoint. Each sends its request with the
// settings and returns its success record or an ApiError over its own error entity.

#include <expected>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "client/apis/bids_query.h"
#include "client/apis/instances_query.h"
#include "client/errors/api_error.h"
#include "client/http/api_settings.h"
#include "client/models/models.h"

namespace qcli::client {

// An awaitable whose result holds the record on success, or an ApiError that tells transport,
// decode, I/O and error-response failures apart, each tagged with the error entity E.
template <class T, class E>
using Operation = boost::asio::awaitable<std::expected<T, ApiError<E>>>;

Operation<std::vector<models::ProjectModel>, GetProjectsV2ProjectsGetError>
get_projects_v2_projects_get(ApiSettings settings);

Operation<std::vector<models::NewSshKeyModel>, GetSshKeysV2SshKeysGetError>
get_ssh_keys_v2_ssh_keys_get(ApiSettings settings, std::string project);

// The query's absent fields and empty lists add nothing to the request.
Operation<models::GetInstancesResponse, GetInstancesV2InstancesGetError>
get_instances_v2_instances_get(ApiSettings settings, InstancesQuery query);

Operation<models::KubernetesClusterModel,
          GetKubernetesClusterV2KubernetesClustersClusterFidGetError>
get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get(ApiSettings settings,
                                                              std::string cluster_fid);

Operation<std::vector<models::KubernetesClusterModel>,
          GetKubernetesClustersV2KubernetesClustersGetError>
get_kubernetes_clusters_v2_kubernetes_clusters_get(ApiSettings settings, std::string project);

Operation<std::vector<models::TeammateResponse>, GetMyTeammatesV2MeTeammatesGetError>
get_my_teammates_v2_me_teammates_get(ApiSettings settings);

Operation<std::vector<models::InstanceTypeModel>, GetInstanceTypesV2InstanceTypesGetError>
get_instance_types_v2_instance_types_get(ApiSettings settings);

// Sends the request as the body and reads a BidModel back.
Operation<models::BidModel, CreateBidV2SpotBidsPostError> create_bid_v2_spot_bids_post(
    ApiSettings settings, models::CreateBidRequest request);

Operation<std::vector<models::AuctionModel>, GetAuctionsV2SpotAvailabilityGetError>
get_auctions_v2_spot_availability_get(ApiSettings settings);

// The fid is encoded as a single path segment before it is sent.
Operation<models::BidModel, GetBidV2SpotBidsBidFidGetError> get_bid_v2_spot_bids_bid_fid_get(
    ApiSettings settings, std::string bid_fid);

Operation<models::GetBidsResponse, GetBidsV2SpotBidsGetError> get_bids_v2_spot_bids_get(
    ApiSettings settings, BidsQuery query);

// The success body is neither classified nor read.
Operation<void, CancelBidV2SpotBidsBidFidDeleteError> cancel_bid_v2_spot_bids_bid_fid_delete(
    ApiSettings settings, std::string bid_fid);

}  // namespace qcli::client
