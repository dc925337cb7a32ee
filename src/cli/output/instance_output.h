#pragma once
// What is shown of instances: the instance tables and --json objects of `instance info` and
// `k8s info`, and the lines of what a node's remote command wrote.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/fetched/records.h"
#include "cli/term/table.h"
#include "cli/util/command_error.h"
#include "client/models/instance_model.h"

namespace qcli::output {

struct InstanceTableRow {
  term::TerminalText position, name, status, ssh, private_ip;

  static constexpr std::array<term::Literal, 5> kHeaders = {"#", "Name", "Status", "SSH",
                                                            "Private IP"};
  term::RowCells<5> cells() const { return {position, name, status, ssh, private_ip}; }
};

// One row per entry, numbered from 0.
std::vector<InstanceTableRow> instance_table_rows(std::span<const fetched::InstanceEntry> entries);

// The detail views' "Instances:" heading after an empty line, then the table; nothing at all when
// there are no entries.
term::TerminalText instances_section(std::span<const fetched::InstanceEntry> entries);

nlohmann::json instance_json_object(const client::models::InstanceModel& instance);

// An array of one object per entry, in order.
nlohmann::json instance_json(std::span<const fetched::InstanceEntry> entries);

// "[node-{node}] {line}\n" for each line of `bytes`: ill-formed UTF-8 becomes U+FFFD, a line ends
// at a line feed (a carriage return just before it is dropped), and a final line feed opens no
// further line; empty output gives no line at all. The lines are what the remote command wrote,
// printed as it wrote it.
std::string node_lines(std::uint64_t node, std::string_view bytes);

// The same lines for bytes held in blocks (the bytes in order) that each read as text on their
// own: no UTF-8 sequence, and no carriage return and line feed, split between two. They are
// handed to `write` a piece of some 64 KiB at a time, so that a large output is never held twice.
CommandResult<void> write_node_lines(
    std::uint64_t node, std::span<const std::string> blocks,
    const std::function<CommandResult<void>(std::string_view)>& write);

}  // namespace qcli::output
