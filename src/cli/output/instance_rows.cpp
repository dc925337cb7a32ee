/*
 * Builds the instance table rows as plain strings, numbering entries from 0 and escaping the name,
 * SSH destination and private IP with escape_controls; the status word is used as it is.
 */
#include "cli/output/instance_rows.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

namespace qcli::output {

std::vector<InstanceTableRow> instance_table_rows(std::span<const fetched::InstanceEntry> entries) {
  std::vector<InstanceTableRow> rows;
  rows.reserve(entries.size());
  // A missing SSH destination or private IP shows "-".
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& instance = entries[i].instance;
    rows.push_back(
        {.position = fmt::format("{}", i),
         .name = term::escape_controls(instance.name),
         .status = std::string(client::models::instance_status_debug(instance.status)),
         .ssh = instance.ssh_destination
                    ? fmt::format("ubuntu@{}", term::escape_controls(*instance.ssh_destination))
                    : "-",
         .private_ip = term::escape_controls(instance.private_ip.value_or("-"))});
  }
  return rows;
}

}  // namespace qcli::output
