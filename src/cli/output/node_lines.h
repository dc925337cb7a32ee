#pragma once
// What a node's remote command wrote, as lines under the node's prefix.

#include <cstdint>
#include <string>
#include <string_view>

namespace qcli::output {

// "[node-{node}] {line}\n" for each line of `bytes`: ill-formed UTF-8 becomes U+FFFD, a line ends
// at a line feed (a carriage return just before it is dropped), and a final line feed opens no
// further line; empty output gives no line at all.
std::string node_lines(std::uint64_t node, std::string_view bytes);

}  // namespace qcli::output
