/*
 * Turns a node of a parsed document into a YamlValue, recursing from read_yaml_value through
 * ValueReader. Scalars go through scalar_value: untagged plain ones are resolved by the core
 * schema, quoted or block ones stay text, core tags are checked against their text, and any other
 * tag wraps the value as YamlTagged. Sequences and mappings read their children first and only
 * then check their own tag. The first failure, carrying the mark of the node at fault, stops the
 * whole read.
 */
#include "cli/kubeconfig/yaml_value_reading.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/quoted.h"
#include "cli/kubeconfig/yaml_scalar.h"

namespace qcli::kubeconfig {
namespace {

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

std::unexpected<YamlError> refuse(std::string_view what, const YamlNode& node) {
  // Every refusal ends with the node's position from describe_mark, so the user can find the
  // offending node.
  return std::unexpected(YamlError{fmt::format("{} at {}", what, describe_mark(node.mark))});
}

// The suffix of a core tag ("str" for "tag:yaml.org,2002:str"); empty for any other tag.
std::string_view core_tag(const YamlNode& node) {
  // A local tag such as "!x" has no core prefix and so gives an empty view.
  return node.tag.starts_with(kCoreTagPrefix)
             ? std::string_view(node.tag).substr(kCoreTagPrefix.size())
             : std::string_view();
}

// The core tags that name a kind of node; others ("!!binary", "!!set") are kept as tags.
bool is_core_kind(std::string_view tag) {
  return tag == "str" || tag == "null" || tag == "bool" || tag == "int" || tag == "float" ||
         tag == "seq" || tag == "map";
}

YamlValue untagged_scalar(const YamlNode& node) {
  // Only plain style is resolved: an unquoted 123 becomes a number, while '123' or a block scalar
  // keeps its text.
  if (node.style == YamlScalarStyle::plain) return resolve_plain_scalar(node.text);
  return YamlValue(node.text);
}

std::unexpected<YamlError> misfit(const YamlNode& node) {
  return refuse(
      fmt::format("{} does not fit the tag !!{}", base::quoted(node.text), core_tag(node)), node);
}

std::expected<YamlValue, YamlError> core_scalar(const YamlNode& node, std::string_view tag) {
  if (tag == "str") return YamlValue(node.text);
  if (tag == "null") {
    if (!is_null_form(node.text)) return misfit(node);
    return YamlValue(YamlNull{});
  }
  if (tag == "bool") {
    const auto value = parse_bool_form(node.text);
    if (!value) return misfit(node);
    return YamlValue(*value);
  }
  auto number = parse_number_form(node.text);
  if (tag == "int") {
    // "!!int 1.5" is refused, because the text reads as floating point; "!!int -3" gives a signed
    // integer.
    if (!number || std::holds_alternative<double>(number->value)) return misfit(node);
    return YamlValue(std::move(*number));
  }
  if (tag == "float") {
    if (!number) return misfit(node);
    // "!!float 1": the value of the digits, as floating point.
    if (const auto* whole = std::get_if<std::uint64_t>(&number->value)) {
      // Only the value changes and the text "1" is kept, so the writer's number_tag later sees an
      // integer text and writes !!float back.
      number->value = static_cast<double>(*whole);
    } else if (const auto* negative = std::get_if<std::int64_t>(&number->value)) {
      number->value = static_cast<double>(*negative);
    }
    return YamlValue(std::move(*number));
  }
  // A scalar cannot carry a collection's core tag.
  if (tag == "seq" || tag == "map") return refuse(fmt::format("a scalar tagged !!{}", tag), node);
  // A core tag outside the kinds handled above, such as binary, keeps its full tag, with the
  // scalar resolved as if untagged.
  return YamlValue(YamlTagged(node.tag, untagged_scalar(node)));
}

std::expected<YamlValue, YamlError> scalar_value(const YamlNode& node) {
  if (node.tag.empty()) return untagged_scalar(node);
  // Even a plain 123 tagged "!" becomes the text "123", not a number.
  if (node.tag == "!") return YamlValue(node.text);  // the non-specific tag: a text
  if (!core_tag(node).empty()) return core_scalar(node, core_tag(node));
  return YamlValue(YamlTagged(node.tag, untagged_scalar(node)));
}

class ValueReader {
 public:
  explicit ValueReader(const YamlDocument& document) : document_(document) {}

  std::expected<YamlValue, YamlError> read(YamlNodeId id) const {
    const YamlNode& node = document_[id];
    if (node.kind == YamlNodeKind::scalar) return scalar_value(node);
    const bool is_sequence = node.kind == YamlNodeKind::sequence;
    // Children are read before the node's own tag is checked, so an error deeper inside is the one
    // reported.
    auto value = is_sequence ? sequence(node) : mapping(node);
    if (!value) return value;
    const std::string_view tag = core_tag(node);
    // Untagged, non-specific, or tagged with the core tag of its own kind: the value needs no
    // wrapper.
    if (node.tag.empty() || node.tag == "!" || tag == (is_sequence ? "seq" : "map")) return value;
    // A mapping tagged !!str or a sequence tagged !!map is refused here.
    if (is_core_kind(tag)) {
      return refuse(fmt::format("a {} tagged !!{}", is_sequence ? "sequence" : "mapping", tag),
                    node);
    }
    // Any other tag, including core ones like set, wraps the whole collection value.
    return YamlValue(YamlTagged(node.tag, std::move(*value)));
  }

 private:
  std::expected<YamlValue, YamlError> sequence(const YamlNode& node) const {
    YamlSequence items;
    items.reserve(node.children.size());
    for (const YamlNodeId child : node.children) {
      // Recursion depth follows the nesting depth of the document.
      auto item = read(child);
      if (!item) return item;
      items.push_back(std::move(*item));
    }
    return YamlValue(std::move(items));
  }

  std::expected<YamlValue, YamlError> mapping(const YamlNode& node) const {
    YamlMapping entries;
    entries.reserve(node.children.size() / 2);
    // Children alternate key and value, so entry k has its key at child 2k and its value at child
    // 2k+1.
    for (std::size_t i = 0; i + 1 < node.children.size(); i += 2) {
      auto key = read(node.children[i]);
      if (!key) return key;
      auto value = read(node.children[i + 1]);
      if (!value) return value;
      entries.push_back({std::move(*key), std::move(*value)});
    }
    // Checked after the whole mapping is read, with YAML equality, so a plain a and a quoted 'a'
    // both read as the text a and count as one key written twice.
    if (const auto repeated = first_repeated_key(entries)) {
      // The entry's position times two gives the child of its key; a repeat at entry 2 is reported
      // at child 4.
      return refuse("a mapping key written twice", document_[node.children[*repeated * 2]]);
    }
    return YamlValue(std::move(entries));
  }

  const YamlDocument& document_;
};

}  // namespace

std::expected<YamlValue, YamlError> read_yaml_value(const YamlDocument& document, YamlNodeId id) {
  return ValueReader(document).read(id);
}

}  // namespace qcli::kubeconfig
