#pragma once
// What a node's remote command wrote, as lines under the node's prefix.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cli/util/command_error.h"

namespace qcli::output {

// "[node-{node}] {line}\n" for each line of `bytes`: ill-formed UTF-8 becomes U+FFFD, a line ends
// at a line feed (a carriage return just before it is dropped), and a final line feed opens no
// further line; empty output gives no line at all.
std::string node_lines(std::uint64_t node, std::string_view bytes);

// The same lines for bytes held in blocks (the bytes in order) that each read as text on their
// own: no UTF-8 sequence, and no carriage return and line feed, split between two. They are
// handed to `write` a piece of some 64 KiB at a time, so that a large output is never held twice.
CommandResult<void> write_node_lines(
    std::uint64_t node, std::span<const std::string> blocks,
    const std::function<CommandResult<void>(std::string_view)>& write);

}  // namespace qcli::output
