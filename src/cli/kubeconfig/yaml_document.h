#pragma once
// A YAML document as libyaml's parser reports it: every node with its tag and, for a scalar, the
// style it was written in, so that record reading can tell a plain null from a quoted "null". An
// alias is the node its anchor names, so the nodes form a graph without cycles in which a repeated
// subtree is stored once.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kubeconfig/yaml_error.h"

namespace qcli::kubeconfig {

enum class YamlNodeKind : std::uint8_t { scalar, sequence, mapping };
enum class YamlScalarStyle : std::uint8_t { plain, single_quoted, double_quoted, literal, folded };

// Where a node starts, both counted from 1.
struct YamlMark {
  std::size_t line = 1;
  std::size_t column = 1;

  bool operator==(const YamlMark&) const = default;
};

using YamlNodeId = std::uint32_t;

struct YamlNode {
  YamlNodeKind kind = YamlNodeKind::scalar;
  YamlScalarStyle style = YamlScalarStyle::plain;  // scalars only
  std::string tag;   // as resolved ("tag:yaml.org,2002:str", "!local"); empty when untagged
  std::string text;  // a scalar's value
  std::vector<YamlNodeId> children;  // sequence: the elements; mapping: key, value, key, value, ...
  YamlMark mark;
  std::uint64_t size = 1;    // nodes in the subtree, a subtree reached twice counted twice
  std::uint64_t bytes = 0;   // scalar text in the subtree, a subtree reached twice counted twice
  std::uint32_t height = 1;  // nodes on the longest path down, through aliases too
};

struct YamlDocument {
  std::vector<YamlNode> nodes;
  std::optional<YamlNodeId> root;  // none when the input holds no document

  const YamlNode& operator[](YamlNodeId id) const { return nodes[id]; }
};

// Collections nested deeper than this, counted along any path (aliases included), are refused.
inline constexpr std::uint32_t kMaxYamlHeight = 128;
// Nodes that aliases may repeat in one document, beyond those written once: bounds what a small
// document of nested aliases could otherwise expand to.
inline constexpr std::uint64_t kMaxAliasRepeats = 100'000;
// A document's size with its aliases written out: its bytes plus the scalar text each alias
// repeats. Bounded like the bytes of a kubeconfig, so that a document under that bound cannot
// grow through aliases into copies that exhaust memory.
inline constexpr std::uint64_t kMaxExpandedBytes = 64 * 1024 * 1024;

// Reads at most one document from text or raw bytes (UTF-8, or UTF-16 with a byte order mark).
// Refuses a second document, an unknown anchor, and the limits above.
std::expected<YamlDocument, YamlError> read_yaml_document(std::string_view input);

// "line 3 column 5"
std::string describe_mark(YamlMark mark);

// A scalar written plain with nothing in it: `key:` with no value, or a lone "---".
bool is_empty_plain(const YamlNode& node);

}  // namespace qcli::kubeconfig
