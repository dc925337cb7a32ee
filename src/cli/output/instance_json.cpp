/*
 * Builds the --json object of an instance and an array of them; optional fields become null
 * through text_or_null so every member is present, and the status uses instance_status_debug.
 */
#include "cli/output/instance_json.h"

#include "cli/output/json_document.h"

namespace qcli::output {

nlohmann::json instance_json_object(const client::models::InstanceModel& instance) {
  return {
      {"created_at", instance.created_at},
      {"fid", instance.fid},
      {"name", instance.name},
      {"private_ip", text_or_null(instance.private_ip)},
      {"region", text_or_null(instance.region)},
      {"ssh_destination", text_or_null(instance.ssh_destination)},
      {"status", client::models::instance_status_debug(instance.status)},
  };
}

// Entries keep their order; an empty span gives an empty array.
nlohmann::json instance_json(std::span<const fetched::InstanceEntry> entries) {
  auto array = nlohmann::json::array();
  for (const auto& entry : entries) array.push_back(instance_json_object(entry.instance));
  return array;
}

}  // namespace qcli::output
