/*
 * Plain record of one machine type, read through the instance-type field table in
 * record_readers.cpp, which lists its members in this same order.
 */
#pragma once
// A machine type (GET /v2/instance-types).

#include <cstdint>
#include <optional>
#include <string>

namespace qcli::client::models {

struct InstanceTypeModel {
  std::string fid;
  std::string name;
  std::int32_t num_cpus = 0;
  std::string cpu_type;
  std::int32_t ram_gb = 0;
  std::int32_t num_gpus = 0;
  std::string gpu_type;
  std::int32_t gpu_memory_gb = 0;
  std::string gpu_socket;
  std::int32_t local_storage_gb = 0;
  // The only optional member: a JSON null resets it, while the numeric members must read as i32.
  std::optional<std::string> network_type;
  std::int32_t ib_count = 0;
  std::int32_t bridge_count = 0;
  bool operator==(const InstanceTypeModel&) const = default;
};

}  // namespace qcli::client::models
