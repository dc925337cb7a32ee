/*
 * Each operation builds one request record, made of the method, a path, query pairs and an
 * optional body, and hands it with the settings to request_record, typed by its success record and
 * its own error entity, along with the record's name as text. Path parameters pass through
 * encode_path_segment before being appended, and the two listings take their pairs from the query
 * builders. The delete alone goes through request_without_result, which is typed by the error
 * entity only. The calls share no state, so each can run on its own.
 */
#include "client/apis/operations.h"

#include <utility>

#include "client/http/form_encoding.h"
#include "client/http/request_procedure.h"

namespace qcli::client {

using http::Method;
using http::OperationRequest;
using http::request_record;

namespace {

// Every read here is a GET without a body; paths that take no parameters keep the empty default
// query.
OperationRequest get(std::string path, http::QueryPairs query = {}) {
  return OperationRequest{Method::Get, std::move(path), std::move(query), std::nullopt};
}

// The project is sent plain as the single pair, even when it is empty.
http::QueryPairs project_pair(std::string project) {
  return {{"project", std::move(project)}};
}

}  // namespace

// Takes no parameters, so the request carries no query.
Operation<std::vector<models::ProjectModel>, GetProjectsV2ProjectsGetError>
get_projects_v2_projects_get(ApiSettings settings) {
  return request_record<std::vector<models::ProjectModel>, GetProjectsV2ProjectsGetError>(
      std::move(settings), get("/v2/projects"), "Vec<ProjectModel>");
}

Operation<std::vector<models::NewSshKeyModel>, GetSshKeysV2SshKeysGetError>
get_ssh_keys_v2_ssh_keys_get(ApiSettings settings, std::string project) {
  return request_record<std::vector<models::NewSshKeyModel>, GetSshKeysV2SshKeysGetError>(
      std::move(settings), get("/v2/ssh-keys", project_pair(std::move(project))),
      "Vec<NewSshKeyModel>");
}

// The query is taken by value and turned into pairs in the service's fixed order before sending.
Operation<models::GetInstancesResponse, GetInstancesV2InstancesGetError>
get_instances_v2_instances_get(ApiSettings settings, InstancesQuery query) {
  return request_record<models::GetInstancesResponse, GetInstancesV2InstancesGetError>(
      std::move(settings), get("/v2/instances", instances_query_pairs(query)),
      "GetInstancesResponse");
}

// The cluster fid is encoded as one segment after the trailing slash of the collection path.
Operation<models::KubernetesClusterModel,
          GetKubernetesClusterV2KubernetesClustersClusterFidGetError>
get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get(ApiSettings settings,
                                                              std::string cluster_fid) {
  return request_record<models::KubernetesClusterModel,
                        GetKubernetesClusterV2KubernetesClustersClusterFidGetError>(
      std::move(settings), get("/v2/kubernetes/clusters/" + http::encode_path_segment(cluster_fid)),
      "KubernetesClusterModel");
}

Operation<std::vector<models::KubernetesClusterModel>,
          GetKubernetesClustersV2KubernetesClustersGetError>
get_kubernetes_clusters_v2_kubernetes_clusters_get(ApiSettings settings, std::string project) {
  return request_record<std::vector<models::KubernetesClusterModel>,
                        GetKubernetesClustersV2KubernetesClustersGetError>(
      std::move(settings), get("/v2/kubernetes/clusters", project_pair(std::move(project))),
      "Vec<KubernetesClusterModel>");
}

Operation<std::vector<models::TeammateResponse>, GetMyTeammatesV2MeTeammatesGetError>
get_my_teammates_v2_me_teammates_get(ApiSettings settings) {
  return request_record<std::vector<models::TeammateResponse>, GetMyTeammatesV2MeTeammatesGetError>(
      std::move(settings), get("/v2/me/teammates"), "Vec<TeammateResponse>");
}

Operation<std::vector<models::InstanceTypeModel>, GetInstanceTypesV2InstanceTypesGetError>
get_instance_types_v2_instance_types_get(ApiSettings settings) {
  return request_record<std::vector<models::InstanceTypeModel>,
                        GetInstanceTypesV2InstanceTypesGetError>(
      std::move(settings), get("/v2/instance-types"), "Vec<InstanceTypeModel>");
}

Operation<models::BidModel, CreateBidV2SpotBidsPostError> create_bid_v2_spot_bids_post(
    ApiSettings settings, models::CreateBidRequest request) {
  // The only request with a body: the serialized bid request, with no query.
  OperationRequest post{
      Method::Post, "/v2/spot/bids", {}, models::serialize_create_bid_request(request)};
  return request_record<models::BidModel, CreateBidV2SpotBidsPostError>(
      std::move(settings), std::move(post), "BidModel");
}

Operation<std::vector<models::AuctionModel>, GetAuctionsV2SpotAvailabilityGetError>
get_auctions_v2_spot_availability_get(ApiSettings settings) {
  return request_record<std::vector<models::AuctionModel>, GetAuctionsV2SpotAvailabilityGetError>(
      std::move(settings), get("/v2/spot/availability"), "Vec<AuctionModel>");
}

// Same shape as the cluster lookup: the encoded fid follows "/v2/spot/bids/".
Operation<models::BidModel, GetBidV2SpotBidsBidFidGetError> get_bid_v2_spot_bids_bid_fid_get(
    ApiSettings settings, std::string bid_fid) {
  return request_record<models::BidModel, GetBidV2SpotBidsBidFidGetError>(
      std::move(settings), get("/v2/spot/bids/" + http::encode_path_segment(bid_fid)), "BidModel");
}

// Only the parameters that are set reach the query; bids_query_pairs fixes their order.
Operation<models::GetBidsResponse, GetBidsV2SpotBidsGetError> get_bids_v2_spot_bids_get(
    ApiSettings settings, BidsQuery query) {
  return request_record<models::GetBidsResponse, GetBidsV2SpotBidsGetError>(
      std::move(settings), get("/v2/spot/bids", bids_query_pairs(query)), "GetBidsResponse");
}

Operation<void, CancelBidV2SpotBidsBidFidDeleteError> cancel_bid_v2_spot_bids_bid_fid_delete(
    ApiSettings settings, std::string bid_fid) {
  // A DELETE on the same path as the bid lookup, with no query and no body.
  OperationRequest del{
      Method::Delete, "/v2/spot/bids/" + http::encode_path_segment(bid_fid), {}, std::nullopt};
  return http::request_without_result<CancelBidV2SpotBidsBidFidDeleteError>(std::move(settings),
                                                                            std::move(del));
}

}  // namespace qcli::client
