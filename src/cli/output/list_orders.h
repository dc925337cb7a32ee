#pragma once
// The fixed orders in which lists are shown. Every sort is stable: records that compare equal
// keep the order in which the service delivered them or the caller gathered them.
// Creation times are compared as texts, byte by byte (RFC 3339 texts of one form sort by time).

#include <span>

#include "cli/output/availability_output.h"
#include "cli/output/ssh_picker_output.h"
#include "client/models/bid_model.h"
#include "client/models/instance_model.h"
#include "client/models/kubernetes_cluster_model.h"

namespace qcli::output {

// Available, Pending, Terminated; then newest first.
void cluster_order(std::span<client::models::KubernetesClusterModel> clusters);
// Allocated, Open, Preempting, Paused, Terminated; then newest first.
void bid_order(std::span<client::models::BidModel> bids);
// Newest first.
void bid_recency_order(std::span<client::models::BidModel> bids);
// Natural order of the type name, then of the region.
void availability_order(std::span<AvailabilityEntry> entries);
// Natural order of the instance name.
void instance_name_order(std::span<client::models::InstanceModel> instances);
// Newest instance first.
void instance_recency_order(std::span<SshPickerEntry> entries);

// The "comes before" relations of the orders above, for callers that sort something else by them
// (positions into a list, for instance).
bool cluster_order_before(const client::models::KubernetesClusterModel& a,
                          const client::models::KubernetesClusterModel& b);
bool bid_order_before(const client::models::BidModel& a, const client::models::BidModel& b);
bool availability_order_before(const AvailabilityEntry& a, const AvailabilityEntry& b);
bool instance_recency_before(const SshPickerEntry& a, const SshPickerEntry& b);

}  // namespace qcli::output
