#include "cli/output/instance_output.h"

#include <fmt/format.h>

#include "base/utf8.h"
#include "cli/output/common_fields.h"

namespace qcli::output {

std::vector<InstanceTableRow> instance_table_rows(std::span<const fetched::InstanceEntry> entries) {
  std::vector<InstanceTableRow> rows;
  rows.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& instance = entries[i].instance;
    rows.push_back({.position = term::format("{}", i),
                    .name = term::shown(instance.name),
                    .status = term::shown(client::models::instance_status_debug(instance.status)),
                    .ssh = instance.ssh_destination
                               ? term::format("ubuntu@{}", *instance.ssh_destination)
                               : term::TerminalText("-"),
                    .private_ip = term::shown(instance.private_ip.value_or("-"))});
  }
  return rows;
}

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

nlohmann::json instance_json(std::span<const fetched::InstanceEntry> entries) {
  auto array = nlohmann::json::array();
  for (const auto& entry : entries) array.push_back(instance_json_object(entry.instance));
  return array;
}

std::string node_lines(std::uint64_t node, std::string_view bytes) {
  const std::string text = base::decode_utf8_lossy(bytes);
  std::string_view rest = text;
  std::string out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out += fmt::format("[node-{}] {}\n", node, line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return out;
}

}  // namespace qcli::output
