/*
 * Gives each endpoint's success type a non-template entry point, each a single call to
 * json::read_document for that type. read_document finds its reader through read_value: the
 * overloads in record_readers.h for records and statuses, and the list and optional templates of
 * value_readers.h for the vectors and nullable members inside them. A list endpoint and its
 * single-item form share one record reader.
 */
#include "client/models/parse_response.h"

#include "client/json/document.h"
#include "client/models/record_readers.h"

namespace qcli::client::models {

using json::read_document;

ReadResult<std::vector<ProjectModel>> parse_project_list(std::string_view body) {
  return read_document<std::vector<ProjectModel>>(body);
}
ReadResult<std::vector<NewSshKeyModel>> parse_ssh_key_list(std::string_view body) {
  return read_document<std::vector<NewSshKeyModel>>(body);
}
ReadResult<std::vector<TeammateResponse>> parse_teammate_list(std::string_view body) {
  return read_document<std::vector<TeammateResponse>>(body);
}
ReadResult<std::vector<InstanceTypeModel>> parse_instance_type_list(std::string_view body) {
  return read_document<std::vector<InstanceTypeModel>>(body);
}
ReadResult<std::vector<AuctionModel>> parse_auction_list(std::string_view body) {
  return read_document<std::vector<AuctionModel>>(body);
}
ReadResult<std::vector<KubernetesClusterModel>> parse_kubernetes_cluster_list(
    std::string_view body) {
  return read_document<std::vector<KubernetesClusterModel>>(body);
}
// Same reader that each element of the cluster list goes through, applied here to one top-level
// object.
ReadResult<KubernetesClusterModel> parse_kubernetes_cluster(std::string_view body) {
  return read_document<KubernetesClusterModel>(body);
}
ReadResult<BidModel> parse_bid(std::string_view body) {
  return read_document<BidModel>(body);
}
ReadResult<GetBidsResponse> parse_get_bids_response(std::string_view body) {
  return read_document<GetBidsResponse>(body);
}
ReadResult<GetInstancesResponse> parse_get_instances_response(std::string_view body) {
  return read_document<GetInstancesResponse>(body);
}

}  // namespace qcli::client::models
