// Writing the kubeconfig records as one YAML document, through one writer.

#include <optional>
#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/yaml_writer.h"

namespace qcli::kubeconfig {
namespace {

// The key and the value go as two texts in a row, so this call belongs only inside an open
// mapping.
void write_text(YamlWriter& writer, std::string_view key, std::string_view text) {
  writer.text(key);
  writer.text(text);
}

void write_optional_text(YamlWriter& writer, std::string_view key,
                         const std::optional<std::string>& text) {
  // An absent value writes no key at all, while a present empty string still writes the key.
  if (text) write_text(writer, key, *text);
}

// After the named keys of their record, in key order.
void write_extra(YamlWriter& writer, const ExtraMap& extra) {
  // ExtraMap is ordered, so extras come out sorted by key bytes, however they stood in the
  // document that was read.
  for (const auto& [key, value] : extra) {
    writer.text(key);
    writer.value(value);
  }
}

// A cluster's or a context's entry: its name, then its data as a mapping under `key`.
template <class WriteData>
void write_entry_with_data(YamlWriter& writer, std::string_view name, std::string_view key,
                           WriteData write_data) {
  // The outer mapping is the entry and the inner one its data. write_data writes only pairs inside
  // the inner mapping, and the two are closed in reverse order.
  writer.begin_mapping();
  write_text(writer, "name", name);
  writer.text(key);
  writer.begin_mapping();
  write_data();
  writer.end_mapping();
  writer.end_mapping();
}

void write_entry(YamlWriter& writer, const ClusterEntry& entry) {
  write_entry_with_data(writer, entry.name, "cluster", [&writer, &data = entry.cluster] {
    write_text(writer, "server", data.server);
    write_optional_text(writer, "certificate-authority-data", data.certificate_authority_data);
    write_extra(writer, data.extra);
  });
}

void write_entry(YamlWriter& writer, const ContextEntry& entry) {
  write_entry_with_data(writer, entry.name, "context", [&writer, &data = entry.context] {
    write_text(writer, "cluster", data.cluster);
    write_text(writer, "user", data.user);
    write_optional_text(writer, "namespace", data.namespace_name);
    write_extra(writer, data.extra);
  });
}

// The user value is written whole by writer.value, keeping whatever shape was read.
void write_entry(YamlWriter& writer, const UserEntry& entry) {
  writer.begin_mapping();
  write_text(writer, "name", entry.name);
  writer.text("user");
  writer.value(entry.user);
  writer.end_mapping();
}

// A list as one block sequence ("[]" when empty).
template <class Entry>
void write_list(YamlWriter& writer, std::string_view key, const std::vector<Entry>& entries) {
  // An empty vector still writes the key and an empty sequence, so no list key is dropped.
  writer.text(key);
  writer.begin_sequence();
  for (const Entry& entry : entries) write_entry(writer, entry);
  writer.end_sequence();
}

}  // namespace

// Keys go out in the same order write_document uses, and apiVersion, kind and current-context
// appear even when empty. finish hands back the text or the writer's error.
std::expected<std::string, YamlError> serialize_kube_config(const KubeConfig& config) {
  YamlWriter writer;
  writer.begin_mapping();
  write_text(writer, "apiVersion", config.api_version);
  write_text(writer, "kind", config.kind);
  write_list(writer, "clusters", config.clusters);
  write_list(writer, "contexts", config.contexts);
  write_list(writer, "users", config.users);
  write_text(writer, "current-context", config.current_context);
  write_extra(writer, config.extra);
  writer.end_mapping();
  return std::move(writer).finish();
}

}  // namespace qcli::kubeconfig
