#pragma once
// Small record builders for the output tests: only the fields a test cares about are given.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/fetched/records.h"
#include "cli/output/availability_output.h"
#include "cli/term/terminal_text.h"
#include "client/models/bid_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/kubernetes_cluster_model.h"

namespace qcli::output::testing {

using Lines = std::vector<std::string>;

// The bytes of each text, for comparing with plain strings.
inline std::vector<std::string> texts(const std::vector<term::TerminalText>& shown) {
  std::vector<std::string> out;
  for (const auto& text : shown) out.push_back(text.bytes());
  return out;
}

// The cells of one table row as plain strings.
template <class Row>
std::vector<std::string> cells_of(const Row& row) {
  std::vector<std::string> out;
  for (const auto cell : row.cells()) out.push_back(cell.get().bytes());
  return out;
}

using client::models::BidModel;
using client::models::BidStatus;
using client::models::InstanceModel;
using client::models::InstanceStatus;
using client::models::InstanceTypeModel;
using client::models::KubernetesClusterModel;
using client::models::KubernetesClusterStatus;

// 2024-06-15T12:00:00Z, the "now" of every age in these tests.
inline std::chrono::system_clock::time_point test_now() {
  using namespace std::chrono;
  return system_clock::time_point(sys_days{year{2024} / 6 / 15}.time_since_epoch()) + hours{12};
}

inline BidModel bid(std::string fid, BidStatus status, std::string created_at) {
  BidModel b;
  b.fid = fid;
  b.name = "bid-" + fid;
  b.project = "proj_a";
  b.created_by = "member_a";
  b.created_at = std::move(created_at);
  b.limit_price = "$2.50";
  b.instance_quantity = 1;
  b.instance_type = "it_a";
  b.region = "us-east-1";
  b.status = status;
  return b;
}

inline KubernetesClusterModel cluster(std::string fid, KubernetesClusterStatus status,
                                      std::string created_at) {
  KubernetesClusterModel c;
  c.fid = fid;
  c.name = "cl-" + fid;
  c.project = "proj_a";
  c.region = "us-east-1";
  c.created_at = std::move(created_at);
  c.status = status;
  c.k8s_version = "1.30";
  return c;
}

inline InstanceModel instance(std::string fid, InstanceStatus status) {
  InstanceModel i;
  i.fid = fid;
  i.name = "node-" + fid;
  i.project = "proj_a";
  i.created_at = "2024-06-15T10:00:00Z";
  i.created_by = "member_a";
  i.instance_type = "it_a";
  i.status = status;
  return i;
}

inline fetched::InstanceEntry entry(std::string fid, InstanceStatus status) {
  return {instance(std::move(fid), status), "proj_a"};
}

// Instance i1, running, with an SSH destination (203.0.113.7) and a private IP (10.0.0.7).
inline fetched::InstanceEntry reachable_entry() {
  auto reachable = entry("i1", InstanceStatus::StatusRunning);
  reachable.instance.ssh_destination = "203.0.113.7";
  reachable.instance.private_ip = "10.0.0.7";
  return reachable;
}

inline InstanceTypeModel instance_type(std::string fid, std::string name, int gpus,
                                       std::string gpu_type) {
  InstanceTypeModel t;
  t.fid = fid;
  t.name = std::move(name);
  t.num_gpus = gpus;
  t.gpu_type = std::move(gpu_type);
  return t;
}

// An 8xh100 type on offer in one region, at a spot and a win price.
inline AvailabilityEntry h100_entry() {
  return {.name = "8xh100",
          .fid = "it_h100",
          .gpu_type = "H100",
          .region = "us-central1-a",
          .spot_price = "$12.00",
          .win_price = "$9.50",
          .gpu_count = 8,
          .gpu_memory_gb = 80,
          .ram_gb = 1800,
          .capacity = -1};
}

}  // namespace qcli::output::testing
