/*
 * Declares one reader per status enumeration and per record, defined in record_readers.cpp over
 * the field tables there, and a read_value overload for each that forwards to it. Because these
 * overloads share the models namespace with the types, argument lookup lets the list and optional
 * templates of value_readers.h and the field readers reach them at any nesting, for example each
 * BidModel inside the data list of GetBidsResponse. Adding a record means a reader here, its table
 * and one more overload.
 */
#pragma once
// Readers that work on the reading state: each reads one value at the cursor and leaves the cursor
// just after it. json::read_document reads a whole body through these.

#include <vector>

#include "client/json/cursor.h"
#include "client/models/auction_model.h"
#include "client/models/bid_model.h"
#include "client/models/instance_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/launch_specification_model.h"
#include "client/models/project_model.h"
#include "client/models/ssh_key_model.h"
#include "client/models/statuses.h"
#include "client/models/teammate_response.h"

namespace qcli::client::models {

using json::Cursor;

// Status readers turn a wire text into the enumerator at its position in the matching array of
// statuses.h.
bool deserialize_instance_status(Cursor& cursor, InstanceStatus& out);
bool deserialize_bid_status(Cursor& cursor, BidStatus& out);
bool deserialize_cluster_status(Cursor& cursor, KubernetesClusterStatus& out);

// The page readers reach their data elements through the record overloads below, one call per
// element.
bool read_project_model(Cursor& cursor, ProjectModel& out);
bool read_new_ssh_key_model(Cursor& cursor, NewSshKeyModel& out);
bool read_teammate_response(Cursor& cursor, TeammateResponse& out);
bool read_instance_type_model(Cursor& cursor, InstanceTypeModel& out);
bool read_auction_model(Cursor& cursor, AuctionModel& out);
bool read_launch_specification_model(Cursor& cursor, LaunchSpecificationModel& out);
bool read_bid_model(Cursor& cursor, BidModel& out);
bool read_get_bids_response(Cursor& cursor, GetBidsResponse& out);
bool read_instance_model(Cursor& cursor, InstanceModel& out);
bool read_get_instances_response(Cursor& cursor, GetInstancesResponse& out);
bool read_kubernetes_cluster_model(Cursor& cursor, KubernetesClusterModel& out);

// The generic readers (lists, optionals, documents) reach the ones above through read_value.
inline bool read_value(Cursor& c, InstanceStatus& out) {
  return deserialize_instance_status(c, out);
}
inline bool read_value(Cursor& c, BidStatus& out) {
  return deserialize_bid_status(c, out);
}
inline bool read_value(Cursor& c, KubernetesClusterStatus& out) {
  return deserialize_cluster_status(c, out);
}
inline bool read_value(Cursor& c, ProjectModel& out) {
  return read_project_model(c, out);
}
inline bool read_value(Cursor& c, NewSshKeyModel& out) {
  return read_new_ssh_key_model(c, out);
}
inline bool read_value(Cursor& c, TeammateResponse& out) {
  return read_teammate_response(c, out);
}
inline bool read_value(Cursor& c, InstanceTypeModel& out) {
  return read_instance_type_model(c, out);
}
inline bool read_value(Cursor& c, AuctionModel& out) {
  return read_auction_model(c, out);
}
inline bool read_value(Cursor& c, LaunchSpecificationModel& out) {
  return read_launch_specification_model(c, out);
}
inline bool read_value(Cursor& c, BidModel& out) {
  // Called once per element when a bids page's data list is read.
  return read_bid_model(c, out);
}
inline bool read_value(Cursor& c, GetBidsResponse& out) {
  return read_get_bids_response(c, out);
}
inline bool read_value(Cursor& c, InstanceModel& out) {
  return read_instance_model(c, out);
}
inline bool read_value(Cursor& c, GetInstancesResponse& out) {
  return read_get_instances_response(c, out);
}
inline bool read_value(Cursor& c, KubernetesClusterModel& out) {
  return read_kubernetes_cluster_model(c, out);
}

}  // namespace qcli::client::models
