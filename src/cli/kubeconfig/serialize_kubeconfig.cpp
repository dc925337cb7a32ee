// Writing the kubeconfig records as one YAML document.

#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/yaml_writer.h"

namespace qcli::kubeconfig {
namespace {

void write_text(YamlWriter& writer, std::string_view key, std::string_view text) {
  writer.text(key);
  writer.text(text);
}

void write_optional_text(YamlWriter& writer, std::string_view key,
                         const std::optional<std::string>& text) {
  if (text) write_text(writer, key, *text);
}

// After the named keys of their record, in key order.
void write_extra(YamlWriter& writer, const ExtraMap& extra) {
  for (const auto& [key, value] : extra) {
    writer.text(key);
    writer.value(value);
  }
}

void write_cluster(YamlWriter& writer, const ClusterEntry& entry) {
  writer.begin_mapping();
  write_text(writer, "name", entry.name);
  writer.text("cluster");
  writer.begin_mapping();
  write_text(writer, "server", entry.cluster.server);
  write_optional_text(writer, "certificate-authority-data",
                      entry.cluster.certificate_authority_data);
  write_extra(writer, entry.cluster.extra);
  writer.end_mapping();
  writer.end_mapping();
}

void write_context(YamlWriter& writer, const ContextEntry& entry) {
  writer.begin_mapping();
  write_text(writer, "name", entry.name);
  writer.text("context");
  writer.begin_mapping();
  write_text(writer, "cluster", entry.context.cluster);
  write_text(writer, "user", entry.context.user);
  write_optional_text(writer, "namespace", entry.context.namespace_name);
  write_extra(writer, entry.context.extra);
  writer.end_mapping();
  writer.end_mapping();
}

void write_user(YamlWriter& writer, const UserEntry& entry) {
  writer.begin_mapping();
  write_text(writer, "name", entry.name);
  writer.text("user");
  writer.value(entry.user);
  writer.end_mapping();
}

template <class Entry>
void write_list(YamlWriter& writer, std::string_view key, const std::vector<Entry>& entries,
                void (*write_entry)(YamlWriter&, const Entry&)) {
  writer.text(key);
  writer.begin_sequence();
  for (const Entry& entry : entries) write_entry(writer, entry);
  writer.end_sequence();
}

}  // namespace

std::expected<std::string, YamlError> serialize_kube_config(
    const KubeConfig& config, [[maybe_unused]] const base::Spread& spread) {
  YamlWriter writer;
  writer.begin_mapping();
  write_text(writer, "apiVersion", config.api_version);
  write_text(writer, "kind", config.kind);
  write_list(writer, "clusters", config.clusters, write_cluster);
  write_list(writer, "contexts", config.contexts, write_context);
  write_list(writer, "users", config.users, write_user);
  write_text(writer, "current-context", config.current_context);
  write_extra(writer, config.extra);
  writer.end_mapping();
  return std::move(writer).finish();
}

}  // namespace qcli::kubeconfig
