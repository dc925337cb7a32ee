// The bid body is compact and always carries every member the service requires; the optional
// launch members are left out when absent rather than sent as null.

#include "client/models/create_bid_request.h"

#include "client/json/json_string_writer.h"

namespace qcli::client::models {
namespace {

using json::append_json_string;

void append_key(std::string& out, std::string_view key) {
  out.push_back('"');
  out += key;
  out += "\":";
}

void append_string_list(std::string& out, const std::vector<std::string>& items) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, items[i]);
  }
  out.push_back(']');
}

void append_optional_string(std::string& out, std::string_view key,
                            const std::optional<std::string>& value) {
  if (!value) return;
  out.push_back(',');
  append_key(out, key);
  append_json_string(out, *value);
}

void launch_specification_entry(std::string& out, const LaunchSpecificationModel& launch) {
  out += "{";
  append_key(out, "volumes");
  append_string_list(out, launch.volumes);
  out.push_back(',');
  append_key(out, "ssh_keys");
  append_string_list(out, launch.ssh_keys);
  append_optional_string(out, "startup_script", launch.startup_script);
  append_optional_string(out, "kubernetes_cluster", launch.kubernetes_cluster);
  append_optional_string(out, "image_version", launch.image_version);
  if (launch.memory_gb) {
    out.push_back(',');
    append_key(out, "memory_gb");
    out += std::to_string(*launch.memory_gb);
  }
  out += "}";
}

}  // namespace

void append_create_bid_request(std::string& out, const CreateBidRequest& request) {
  out.push_back('{');
  append_key(out, "project");
  append_json_string(out, request.project);
  out.push_back(',');
  append_key(out, "region");
  append_json_string(out, request.region);
  out.push_back(',');
  append_key(out, "instance_type");
  append_json_string(out, request.instance_type);
  out.push_back(',');
  append_key(out, "limit_price");
  append_json_string(out, request.limit_price);
  out.push_back(',');
  append_key(out, "instance_quantity");
  out += std::to_string(request.instance_quantity);
  out.push_back(',');
  append_key(out, "name");
  append_json_string(out, request.name);
  out.push_back(',');
  append_key(out, "launch_specification");
  launch_specification_entry(out, request.launch_specification);
  out.push_back('}');
}

}  // namespace qcli::client::models
