// Reading a kubeconfig document into the records.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/quoted.h"
#include "base/try.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_scalar.h"
#include "cli/kubeconfig/yaml_value_reading.h"

namespace qcli::kubeconfig {
namespace {

using Status = std::expected<void, YamlError>;

// The value node of each key a record names, in the order of the names; none when absent.
template <std::size_t N>
using NamedValues = std::array<std::optional<YamlNodeId>, N>;

// The order of these names is the order of the structured binding in kube_config and of the
// indices used in its messages, so reordering one without the other reads a key into the wrong
// field.
constexpr std::array<std::string_view, 6> kConfigKeys = {"apiVersion", "kind",  "clusters",
                                                         "contexts",   "users", "current-context"};
// named_entry takes the first name as the entry's name and the second as the key of its one value,
// so each two-name array keeps that order.
constexpr std::array<std::string_view, 2> kClusterEntryKeys = {"name", "cluster"};
constexpr std::array<std::string_view, 2> kClusterDataKeys = {"server",
                                                              "certificate-authority-data"};
constexpr std::array<std::string_view, 2> kContextEntryKeys = {"name", "context"};
constexpr std::array<std::string_view, 3> kContextDataKeys = {"cluster", "user", "namespace"};
constexpr std::array<std::string_view, 2> kUserEntryKeys = {"name", "user"};

// A scalar with this tag still counts as a plain null. Any other tag keeps the scalar a text.
constexpr std::string_view kNullTag = "tag:yaml.org,2002:null";

// The message is followed by the node's position from describe_mark. The std::unexpected converts
// to any std::expected with YamlError, so every reader method can return it directly.
std::unexpected<YamlError> refuse(std::string_view what, const YamlNode& node) {
  return std::unexpected(YamlError{fmt::format("{} at {}", what, describe_mark(node.mark))});
}

// Names a node for messages. A scalar shows its text through base::quoted, so a list written as
// 6443 is reported as the scalar with that text.
std::string describe_node(const YamlNode& node) {
  switch (node.kind) {
    case YamlNodeKind::sequence:
      return "a sequence";
    case YamlNodeKind::mapping:
      return "a mapping";
    default:
      return fmt::format("the scalar {}", base::quoted(node.text));
  }
}

// A null written plain: empty, "~", "null", "Null" or "NULL", untagged or with the null tag.
bool is_plain_null(const YamlNode& node) {
  // Requiring plain style is what lets a quoted "null" keep its text in optional_text and stops it
  // from emptying a list in entries.
  return node.kind == YamlNodeKind::scalar && node.style == YamlScalarStyle::plain &&
         (node.tag.empty() || node.tag == kNullTag) && is_null_form(node.text);
}

// Each method reads one record from a node into an out-parameter and returns the first error met.
// It holds the document by reference, and null_lists_ only changes how the three lists take a
// plain null.
class RecordReader {
 public:
  RecordReader(const YamlDocument& document, NullLists null_lists)
      : document_(document), null_lists_(null_lists) {}

  // Every root key is optional: a missing one leaves its field empty, and unnamed keys go to
  // out.extra. On an error, out may be partly filled.
  Status kube_config(YamlNodeId id, KubeConfig& out) const {
    auto values = split_keys(id, "the document", kConfigKeys, &out.extra);
    QCLI_TRY(values);
    const auto& [api_version, kind, clusters, contexts, users, current_context] = *values;
    // Each step runs only while status holds, so the error reported is the first in field order,
    // not the first in the document's text.
    Status status = text_or_empty(api_version, kConfigKeys[0], out.api_version);
    if (status) status = text_or_empty(kind, kConfigKeys[1], out.kind);
    if (status)
      status = entries(clusters, kConfigKeys[2], out.clusters, &RecordReader::cluster_entry);
    if (status)
      status = entries(contexts, kConfigKeys[3], out.contexts, &RecordReader::context_entry);
    if (status) status = entries(users, kConfigKeys[4], out.users, &RecordReader::user_entry);
    if (status) status = text_or_empty(current_context, kConfigKeys[5], out.current_context);
    return status;
  }

 private:
  // An entry of a list: its name and the one value it names, both required; the value read by
  // `read_value`.
  template <class Value>
  Status named_entry(YamlNodeId id, std::string_view record,
                     const std::array<std::string_view, 2>& keys, std::string& name_out,
                     Value& value_out,
                     Status (RecordReader::*read_value)(YamlNodeId, Value&) const) const {
    // With no extra map, an entry's other keys are skipped without their values being read, so
    // those values are neither checked nor kept.
    auto values = split_keys(id, record, keys, nullptr);
    QCLI_TRY(values);
    const auto& [name, value] = *values;
    // The name is checked first, so an entry lacking both keys reports the missing "name". The
    // name must also be a scalar.
    Status status = required_text(id, name, keys[0], name_out);
    if (status) status = required(id, value, keys[1]);
    if (status) status = (this->*read_value)(*value, value_out);
    return status;
  }

  Status cluster_entry(YamlNodeId id, ClusterEntry& out) const {
    return named_entry(id, "a cluster entry", kClusterEntryKeys, out.name, out.cluster,
                       &RecordReader::cluster_data);
  }

  Status cluster_data(YamlNodeId id, ClusterData& out) const {
    auto values = split_keys(id, "a cluster's data", kClusterDataKeys, &out.extra);
    QCLI_TRY(values);
    const auto& [server, certificate_authority_data] = *values;
    Status status = required_text(id, server, kClusterDataKeys[0], out.server);
    if (status) {
      status = optional_text(certificate_authority_data, kClusterDataKeys[1],
                             out.certificate_authority_data);
    }
    return status;
  }

  Status context_entry(YamlNodeId id, ContextEntry& out) const {
    return named_entry(id, "a context entry", kContextEntryKeys, out.name, out.context,
                       &RecordReader::context_data);
  }

  Status context_data(YamlNodeId id, ContextData& out) const {
    auto values = split_keys(id, "a context's data", kContextDataKeys, &out.extra);
    QCLI_TRY(values);
    const auto& [cluster, user, namespace_name] = *values;
    Status status = required_text(id, cluster, kContextDataKeys[0], out.cluster);
    if (status) status = required_text(id, user, kContextDataKeys[1], out.user);
    if (status) status = optional_text(namespace_name, kContextDataKeys[2], out.namespace_name);
    return status;
  }

  // The user value goes through any_value, so any shape, even a scalar or a sequence, is accepted
  // as credentials.
  Status user_entry(YamlNodeId id, UserEntry& out) const {
    return named_entry(id, "a user entry", kUserEntryKeys, out.name, out.user,
                       &RecordReader::any_value);
  }

  // Whatever the node holds, carried unchanged.
  Status any_value(YamlNodeId id, YamlValue& out) const {
    auto value = read_yaml_value(document_, id);
    QCLI_TRY(value);
    out = std::move(*value);
    return {};
  }

  // The record's keys sorted out: a named key's value node into its place (a second one refuses
  // the document), any other key's value into `extra` when the record keeps them, the later of two
  // equal keys winning, or else skipped unread.
  template <std::size_t N>
  std::expected<NamedValues<N>, YamlError> split_keys(YamlNodeId id, std::string_view record,
                                                      const std::array<std::string_view, N>& names,
                                                      ExtraMap* extra) const {
    const YamlNode& node = document_[id];
    NamedValues<N> values;
    if (is_empty_plain(node)) return values;  // a mapping without keys
    // Any other node refuses the record. For example, a cluster's data given as a sequence gives
    // "a cluster's data must be a mapping, not a sequence at …".
    if (node.kind != YamlNodeKind::mapping) {
      return refuse(fmt::format("{} must be a mapping, not {}", record, describe_node(node)), node);
    }
    // children alternate key and value nodes. The i + 1 bound keeps an unpaired last child from
    // being read as a key without a value.
    for (std::size_t i = 0; i + 1 < node.children.size(); i += 2) {
      const YamlNode& key = document_[node.children[i]];
      const YamlNodeId value = node.children[i + 1];
      // Keys are matched by their text alone, whatever their tag or quoting, so a quoted "server"
      // is the named key.
      if (key.kind != YamlNodeKind::scalar) {
        return refuse(
            fmt::format("a key of {} must be a scalar, not {}", record, describe_node(key)), key);
      }
      const auto named = std::find(names.begin(), names.end(), key.text);
      if (named != names.end()) {
        auto& slot = values[static_cast<std::size_t>(named - names.begin())];
        // A named key is refused when repeated. An extra key written twice keeps its later value
        // through the map's operator[].
        if (slot) return refuse(fmt::format("key \"{}\" written twice", key.text), key);
        slot = value;
      } else if (extra != nullptr) {
        // Extra values are converted at once, so a record that keeps extras fails on a bad value
        // under any unnamed key.
        auto read = read_yaml_value(document_, value);
        QCLI_TRY(read);
        (*extra)[key.text] = std::move(*read);
      }
    }
    return values;
  }

  Status required(YamlNodeId record, const std::optional<YamlNodeId>& value,
                  std::string_view key) const {
    if (value) return {};
    return refuse(fmt::format("missing key \"{}\"", key), document_[record]);
  }

  // Any scalar, read as written: a plain 6443, true or null is that text.
  Status text(YamlNodeId id, std::string_view key, std::string& out) const {
    // Tag and style are not checked, so a tagged or quoted scalar gives its text too. A sequence
    // or mapping under the key is refused.
    const YamlNode& node = document_[id];
    if (node.kind != YamlNodeKind::scalar) {
      return refuse(fmt::format("\"{}\" must be a text, not {}", key, describe_node(node)), node);
    }
    out = node.text;
    return {};
  }

  Status required_text(YamlNodeId record, const std::optional<YamlNodeId>& value,
                       std::string_view key, std::string& out) const {
    Status status = required(record, value, key);
    if (status) status = text(*value, key, out);
    return status;
  }

  Status text_or_empty(const std::optional<YamlNodeId>& value, std::string_view key,
                       std::string& out) const {
    // An absent key leaves out unchanged, which for a fresh KubeConfig is the empty string.
    return value ? text(*value, key, out) : Status();
  }

  // Absent for a plain null; a quoted "null" is the text.
  Status optional_text(const std::optional<YamlNodeId>& value, std::string_view key,
                       std::optional<std::string>& out) const {
    if (!value || is_plain_null(document_[*value])) return {};
    // emplace comes first so that text writes into the new value. On an error the whole result is
    // dropped anyway.
    return text(*value, key, out.emplace());
  }

  template <class Entry>
  Status entries(const std::optional<YamlNodeId>& value, std::string_view key,
                 std::vector<Entry>& out,
                 Status (RecordReader::*read_entry)(YamlNodeId, Entry&) const) const {
    // An absent key or an empty plain node gives no entries. A plain null gives none only in
    // read_as_empty mode; in refused mode it reaches the sequence check and is refused as a
    // scalar.
    if (!value) return {};
    const YamlNode& node = document_[*value];
    if (is_empty_plain(node)) return {};
    if (null_lists_ == NullLists::read_as_empty && is_plain_null(node)) {
      return {};
    }
    if (node.kind != YamlNodeKind::sequence) {
      return refuse(fmt::format("\"{}\" must be a sequence, not {}", key, describe_node(node)),
                    node);
    }
    // Entries are sized first and filled in place. The first failing entry stops the loop and
    // leaves the rest at their defaults, but the failure discards the whole result.
    out.resize(node.children.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (Status status = (this->*read_entry)(node.children[i], out[i]); !status) return status;
    }
    return {};
  }

  const YamlDocument& document_;
  NullLists null_lists_;
};

}  // namespace

std::expected<KubeConfig, YamlError> parse_kubeconfig_yaml(std::string_view document,
                                                           NullLists null_lists) {
  auto yaml = read_yaml_document(document);
  QCLI_TRY(yaml);
  KubeConfig config;
  // With no root node the result is the default KubeConfig: empty texts, no entries and no extras.
  if (!yaml->root) return config;
  if (Status status = RecordReader(*yaml, null_lists).kube_config(*yaml->root, config); !status) {
    return std::unexpected(std::move(status.error()));
  }
  return config;
}

}  // namespace qcli::kubeconfig
