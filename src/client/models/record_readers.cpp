// The field tables of the service's records. Table order is the declared key order: it is the order
// of the array form and decides which key a missing-field message names.

#include "client/models/record_readers.h"

#include "client/json/enum_reader.h"
#include "client/json/record_reader.h"
#include "client/json/value_readers.h"

namespace qcli::client::models {
namespace {

using json::field;
using json::FieldShape;
using json::record_shape;
using json::RecordShape;

using M = ProjectModel;
// Each entry binds a member pointer to its key text; the member's type picks the read_value
// overload, so these three take the inlined string path.
constexpr FieldShape kProjectFields[] = {
    field<&M::fid>("fid"),
    field<&M::name>("name"),
    field<&M::created_at>("created_at"),
};
constexpr RecordShape kProject = record_shape("ProjectModel", kProjectFields);

using K = NewSshKeyModel;
// Five texts and one boolean; required is read by the bool overload of read_value.
constexpr FieldShape kSshKeyFields[] = {
    field<&K::fid>("fid"),
    field<&K::name>("name"),
    field<&K::project>("project"),
    field<&K::public_key>("public_key"),
    field<&K::created_at>("created_at"),
    field<&K::required>("required"),
};
constexpr RecordShape kSshKey = record_shape("NewSshKeyModel", kSshKeyFields);

using T = TeammateResponse;
// Only id and fid are plain texts: the optional members accept null through the optional template,
// and project_ids is read by the list template, one text per element.
constexpr FieldShape kTeammateFields[] = {
    field<&T::id>("id"),
    field<&T::fid>("fid"),
    field<&T::user_name>("user_name"),
    field<&T::email>("email"),
    field<&T::organization_role>("organization_role"),
    field<&T::project_ids>("project_ids"),
    field<&T::deactivated_at>("deactivated_at"),
};
constexpr RecordShape kTeammate = record_shape("TeammateResponse", kTeammateFields);

using IT = InstanceTypeModel;
// Integer members read through the i32 overload; network_type is the only member that accepts
// null.
constexpr FieldShape kInstanceTypeFields[] = {
    field<&IT::fid>("fid"),
    field<&IT::name>("name"),
    field<&IT::num_cpus>("num_cpus"),
    field<&IT::cpu_type>("cpu_type"),
    field<&IT::ram_gb>("ram_gb"),
    field<&IT::num_gpus>("num_gpus"),
    field<&IT::gpu_type>("gpu_type"),
    field<&IT::gpu_memory_gb>("gpu_memory_gb"),
    field<&IT::gpu_socket>("gpu_socket"),
    field<&IT::local_storage_gb>("local_storage_gb"),
    field<&IT::network_type>("network_type"),
    field<&IT::ib_count>("ib_count"),
    field<&IT::bridge_count>("bridge_count"),
};
constexpr RecordShape kInstanceType = record_shape("InstanceTypeModel", kInstanceTypeFields);

using A = AuctionModel;
// capacity is an i32 and adjustable_memory a boolean; lowest_allocated_price and
// default_image_version accept null.
constexpr FieldShape kAuctionFields[] = {
    field<&A::fid>("fid"),
    field<&A::instance_type>("instance_type"),
    field<&A::region>("region"),
    field<&A::capacity>("capacity"),
    field<&A::last_instance_price>("last_instance_price"),
    field<&A::lowest_allocated_price>("lowest_allocated_price"),
    field<&A::adjustable_memory>("adjustable_memory"),
    field<&A::default_image_version>("default_image_version"),
};
constexpr RecordShape kAuction = record_shape("AuctionModel", kAuctionFields);

using L = LaunchSpecificationModel;
// Same keys in the same order as kLaunchMembers, the writer table in create_bid_request.cpp;
// memory_gb is an optional i32, so null or a number.
constexpr FieldShape kLaunchFields[] = {
    field<&L::volumes>("volumes"),
    field<&L::ssh_keys>("ssh_keys"),
    field<&L::startup_script>("startup_script"),
    field<&L::kubernetes_cluster>("kubernetes_cluster"),
    field<&L::image_version>("image_version"),
    field<&L::memory_gb>("memory_gb"),
};
constexpr RecordShape kLaunch = record_shape("LaunchSpecificationModel", kLaunchFields);

using B = BidModel;
// launch_specification is a nested object read through the LaunchSpecificationModel overload of
// read_value, and so through kLaunch; status is read by deserialize_bid_status.
constexpr FieldShape kBidFields[] = {
    field<&B::fid>("fid"),
    field<&B::name>("name"),
    field<&B::project>("project"),
    field<&B::created_by>("created_by"),
    field<&B::created_at>("created_at"),
    field<&B::deactivated_at>("deactivated_at"),
    field<&B::limit_price>("limit_price"),
    field<&B::instance_quantity>("instance_quantity"),
    field<&B::instance_type>("instance_type"),
    field<&B::region>("region"),
    field<&B::instances>("instances"),
    field<&B::launch_specification>("launch_specification"),
    field<&B::status>("status"),
};
constexpr RecordShape kBid = record_shape("BidModel", kBidFields);

using BP = GetBidsResponse;
// data is a list of bids, each read by read_bid_model through read_value; past 16 elements the
// list reader reserves room by the estimate in value_readers.h.
constexpr FieldShape kBidsPageFields[] = {
    field<&BP::data>("data"),
    field<&BP::next_cursor>("next_cursor"),
};
constexpr RecordShape kBidsPage = record_shape("GetBidsResponse", kBidsPageFields);

using I = InstanceModel;
// Five members accept null, and status goes through deserialize_instance_status, which maps each
// wire text to its InstanceStatus position.
constexpr FieldShape kInstanceFields[] = {
    field<&I::fid>("fid"),
    field<&I::name>("name"),
    field<&I::project>("project"),
    field<&I::created_at>("created_at"),
    field<&I::created_by>("created_by"),
    field<&I::instance_type>("instance_type"),
    field<&I::region>("region"),
    field<&I::bid>("bid"),
    field<&I::reservation>("reservation"),
    field<&I::ssh_destination>("ssh_destination"),
    field<&I::private_ip>("private_ip"),
    field<&I::status>("status"),
};
constexpr RecordShape kInstance = record_shape("InstanceModel", kInstanceFields);

using IP = GetInstancesResponse;
constexpr FieldShape kInstancesPageFields[] = {
    field<&IP::data>("data"),
    field<&IP::next_cursor>("next_cursor"),
};
constexpr RecordShape kInstancesPage = record_shape("GetInstancesResponse", kInstancesPageFields);

using C = KubernetesClusterModel;
// ssh_keys and instances are text lists; kube_host, join_command and deleted_at accept null, and
// status is read by deserialize_cluster_status.
constexpr FieldShape kClusterFields[] = {
    field<&C::fid>("fid"),
    field<&C::project>("project"),
    field<&C::name>("name"),
    field<&C::region>("region"),
    field<&C::created_at>("created_at"),
    field<&C::kube_host>("kube_host"),
    field<&C::ssh_keys>("ssh_keys"),
    field<&C::instances>("instances"),
    field<&C::join_command>("join_command"),
    field<&C::status>("status"),
    field<&C::deleted_at>("deleted_at"),
    field<&C::k8s_version>("k8s_version"),
};
constexpr RecordShape kCluster = record_shape("KubernetesClusterModel", kClusterFields);

// Turns a wire text into the enumerator at the same position: read_enum stores the index of the
// matched text, and the cast holds only because statuses.h keeps each array in declaration order.
// For example "Allocated" is index 1 of kBidStatusWireTexts and becomes BidStatus::Allocated.
template <class E, std::size_t N>
bool read_status(Cursor& cursor, const std::array<std::string_view, N>& wire_texts, E& out) {
  std::size_t index = 0;
  // On failure out keeps its previous value; only a matched index is ever written.
  if (!json::read_enum(cursor, wire_texts, index)) return false;
  out = static_cast<E>(index);
  return true;
}

}  // namespace

// Each status reader pairs its enumeration with that enumeration's wire-text array, so N is
// deduced as 15, 5 and 3.
bool deserialize_instance_status(Cursor& cursor, InstanceStatus& out) {
  return read_status(cursor, kInstanceStatusWireTexts, out);
}
bool deserialize_bid_status(Cursor& cursor, BidStatus& out) {
  return read_status(cursor, kBidStatusWireTexts, out);
}
bool deserialize_cluster_status(Cursor& cursor, KubernetesClusterStatus& out) {
  return read_status(cursor, kClusterStatusWireTexts, out);
}

// Each record reader hands its table and the address of out to read_record, found by argument
// lookup in json through the Cursor parameter.
bool read_project_model(Cursor& c, ProjectModel& out) {
  return read_record(c, kProject, &out);
}
bool read_new_ssh_key_model(Cursor& c, NewSshKeyModel& out) {
  return read_record(c, kSshKey, &out);
}
bool read_teammate_response(Cursor& c, TeammateResponse& out) {
  return read_record(c, kTeammate, &out);
}
bool read_instance_type_model(Cursor& c, InstanceTypeModel& out) {
  return read_record(c, kInstanceType, &out);
}
bool read_auction_model(Cursor& c, AuctionModel& out) {
  return read_record(c, kAuction, &out);
}
// Reached from kBid's launch_specification field as well as from any direct read_value call.
bool read_launch_specification_model(Cursor& c, LaunchSpecificationModel& out) {
  return read_record(c, kLaunch, &out);
}
bool read_bid_model(Cursor& c, BidModel& out) {
  return read_record(c, kBid, &out);
}
// The page readers read one object holding data and next_cursor; parse_get_bids_response and
// parse_get_instances_response reach them through read_document.
bool read_get_bids_response(Cursor& c, GetBidsResponse& out) {
  return read_record(c, kBidsPage, &out);
}
bool read_instance_model(Cursor& c, InstanceModel& out) {
  return read_record(c, kInstance, &out);
}
bool read_get_instances_response(Cursor& c, GetInstancesResponse& out) {
  return read_record(c, kInstancesPage, &out);
}
// Serves both cluster endpoints: parse_kubernetes_cluster reads one object, and the list parser
// calls it once per array element.
bool read_kubernetes_cluster_model(Cursor& c, KubernetesClusterModel& out) {
  return read_record(c, kCluster, &out);
}

}  // namespace qcli::client::models
