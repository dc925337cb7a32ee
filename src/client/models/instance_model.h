#pragma once
// One instance (machine) of a bid, and one page of instances (GET /v2/instances).

#include <optional>
#include <string>
#include <vector>

#include "client/models/statuses.h"

namespace qcli::client::models {

struct InstanceModel {
  std::string fid;
  std::string name;
  std::string project;
  std::string created_at;
  std::string created_by;
  std::string instance_type;
  std::optional<std::string> region;
  std::optional<std::string> bid;
  std::optional<std::string> reservation;
  std::optional<std::string> ssh_destination;  // none until the service assigns a host
  std::optional<std::string> private_ip;
  InstanceStatus status = InstanceStatus::StatusNew;
  bool operator==(const InstanceModel&) const = default;
};

struct GetInstancesResponse {
  std::vector<InstanceModel> data;
  std::optional<std::string> next_cursor;  // none on the last page
  bool operator==(const GetInstancesResponse&) const = default;
};

}  // namespace qcli::client::models
