/*
 * Renders instances as table rows, a detail section and JSON, and prefixes a node's remote output
 * line by line. write_node_lines feeds each block to a LineWriter, which puts "[node-N] " at each
 * line start, drops a carriage return before a line feed, replaces ill-formed UTF-8 and flushes to
 * `write` once 64 KiB is pending. finish ends a last unterminated line and flushes the rest.
 * node_lines runs the same path over one block and collects the pieces into a string.
 */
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
    // position is the zero-based index; a missing SSH destination shows "-", and a present one
    // gets the "ubuntu@" prefix.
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

term::TerminalText instances_section(std::span<const fetched::InstanceEntry> entries) {
  // No entries gives empty text, so no heading appears.
  if (entries.empty()) return {};
  return term::Literal("\nInstances:\n") + term::render_rows(instance_table_rows(entries));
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

namespace {

// The pending size that triggers a flush; it is checked after each line or tail is added, so a
// piece can exceed it by up to one line.
constexpr std::size_t kPieceSize = 64 * 1024;

// Lines built up across blocks and handed on in pieces.
class LineWriter {
 public:
  // Holds `write` by reference, so the function object must outlive the writer.
  LineWriter(std::uint64_t node, const std::function<CommandResult<void>(std::string_view)>& write)
      : prefix_(fmt::format("[node-{}] ", node)), write_(write) {}

  CommandResult<void> add_block(std::string_view block) {
    // Each pass takes the text up to the next line feed, or the whole rest when there is none. A
    // block ending mid-line leaves in_line_ set, so the next block continues that line with no
    // second prefix: blocks "ab" and "c\n" give "[node-1] abc\n".
    while (!block.empty()) {
      const std::size_t end = block.find('\n');
      std::string_view text = block.substr(0, end);
      const bool line_ends = end != std::string_view::npos;
      // A carriage return is dropped only when a line feed follows it in the same block.
      if (line_ends && text.ends_with('\r')) text.remove_suffix(1);
      add_text(text);
      if (line_ends) end_line();
      block = line_ends ? block.substr(end + 1) : std::string_view();
      if (pending_.size() >= kPieceSize) {
        // A failed write is returned at once, and the rest of the block is not added.
        if (auto written = flush(); !written) return written;
      }
    }
    return {};
  }

  // The last line, if the output did not end with a line feed, then whatever is left.
  CommandResult<void> finish() {
    // Output ending in a line feed leaves in_line_ false, so no extra line is opened here.
    if (in_line_) end_line();
    return flush();
  }

 private:
  void add_text(std::string_view bytes) {
    // The prefix goes in only at the start of a line, even for empty text, so an empty line shows
    // as "[node-1] " and a line feed.
    if (!in_line_) pending_ += prefix_;
    in_line_ = true;
    if (base::is_valid_utf8(bytes))
      pending_ += bytes;
    else
      pending_ += base::decode_utf8_lossy(bytes);
  }

  void end_line() {
    if (!in_line_) pending_ += prefix_;
    pending_ += '\n';
    in_line_ = false;
  }

  CommandResult<void> flush() {
    if (pending_.empty()) return {};
    auto written = write_(pending_);
    // Pending text is cleared even when the write fails.
    pending_.clear();
    return written;
  }

  std::string prefix_;
  const std::function<CommandResult<void>(std::string_view)>& write_;
  std::string pending_;
  bool in_line_ = false;
};

}  // namespace

CommandResult<void> write_node_lines(
    std::uint64_t node, std::span<const std::string> blocks,
    const std::function<CommandResult<void>(std::string_view)>& write) {
  LineWriter lines(node, write);
  for (const std::string& block : blocks) {
    if (auto added = lines.add_block(block); !added) return added;
  }
  return lines.finish();
}

std::string node_lines(std::uint64_t node, std::string_view bytes) {
  std::string out;
  const std::string block(bytes);
  (void)write_node_lines(node, std::span(&block, 1), [&](std::string_view piece) {
    out += piece;
    return CommandResult<void>{};
  });
  return out;
}

}  // namespace qcli::output
