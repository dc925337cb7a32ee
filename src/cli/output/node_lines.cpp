/*
 * Prefixes each line of a node's output with the node number, after ill-formed UTF-8 has been
 * replaced.
 */
#include "cli/output/node_lines.h"

#include <fmt/format.h>

#include "base/utf8.h"

namespace qcli::output {

std::string node_lines(std::uint64_t node, std::string_view bytes) {
  const std::string text = base::decode_utf8_lossy(bytes);
  std::string_view rest = text;
  std::string out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Only a line closed by a line feed loses its carriage return; a final line with no line feed
    // keeps it.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out += fmt::format("[node-{}] {}\n", node, line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return out;
}

}  // namespace qcli::output
