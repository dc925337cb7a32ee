/*
 * Writes the kubeconfig records as one YAML document whose lists are written by a callback, so a
 * caller can write each list whole or put something else in its place. It also sizes entries for
 * cutting lists into parts. write_document fixes the key order and, after writing each list's key,
 * passes the writer to write_list; write_whole_document supplies a callback that writes every
 * entry. with_entries turns an EntryList into its vector, so entry_count, write_entries and
 * entry_text_bytes share one switch. text_bytes estimates an entry's size from the lengths of its
 * texts, not from the written YAML.
 */
#include "cli/kubeconfig/write_kubeconfig_document.h"

#include <optional>
#include <string_view>
#include <variant>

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

// A cluster's or a context's entry: its name, then its data as a mapping under `key`.
template <class WriteData>
void write_entry_with_data(YamlWriter& writer, std::string_view name, std::string_view key,
                           WriteData write_data) {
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

void write_entry(YamlWriter& writer, const UserEntry& entry) {
  writer.begin_mapping();
  write_text(writer, "name", entry.name);
  writer.text("user");
  writer.value(entry.user);
  writer.end_mapping();
}

// Declared ahead because the ExtraMap overload below, and the collection cases, recurse into it.
std::size_t text_bytes(const YamlValue& value);

std::size_t text_bytes(const ExtraMap& extra) {
  std::size_t bytes = 0;
  for (const auto& [key, value] : extra) bytes += key.size() + text_bytes(value);
  return bytes;
}

// Only text is counted: no quotes, indentation or line breaks. For example, a mapping {a: xy}
// counts 1 for itself, 1 for the key a and 2 for xy, 4 in all. A tagged value adds the length of
// its tag.
std::size_t text_bytes(const YamlValue& value) {
  const YamlValue::Data& data = value.data();
  if (const auto* text = std::get_if<std::string>(&data)) return text->size();
  if (const auto* number = std::get_if<YamlNumber>(&data)) return number->text.size();
  if (const auto* tagged = std::get_if<YamlTagged>(&data)) {
    return tagged->tag().size() + text_bytes(tagged->value());
  }
  std::size_t bytes = 1;  // null, a boolean or the marks of a collection
  if (const auto* sequence = std::get_if<YamlSequence>(&data)) {
    for (const YamlValue& item : *sequence) bytes += text_bytes(item);
  } else if (const auto* mapping = std::get_if<YamlMapping>(&data)) {
    for (const YamlEntry& entry : *mapping)
      bytes += text_bytes(entry.key) + text_bytes(entry.value);
  }
  return bytes;
}

// Only values count, plus any extra keys. An absent certificate-authority-data adds 0, and fixed
// keys such as "server" add nothing.
std::size_t text_bytes(const ClusterEntry& entry) {
  return entry.name.size() + entry.cluster.server.size() +
         entry.cluster.certificate_authority_data.value_or("").size() +
         text_bytes(entry.cluster.extra);
}

std::size_t text_bytes(const ContextEntry& entry) {
  return entry.name.size() + entry.context.cluster.size() + entry.context.user.size() +
         entry.context.namespace_name.value_or("").size() + text_bytes(entry.context.extra);
}

std::size_t text_bytes(const UserEntry& entry) {
  return entry.name.size() + text_bytes(entry.user);
}

// Calls `use` with the entries of the list.
template <class Use>
decltype(auto) with_entries(const KubeConfig& config, EntryList list, Use&& use) {
  // The users case breaks to the shared return so that every path returns; a value matching no
  // case also ends there. decltype(auto) passes on what use returns, which is nothing for
  // write_entries.
  switch (list) {
    case EntryList::clusters:
      return use(config.clusters);
    case EntryList::contexts:
      return use(config.contexts);
    case EntryList::users:
      break;
  }
  return use(config.users);
}

}  // namespace

// write_list is called right after each list's key, so it must write exactly one node, the list's
// value, or the mapping's keys and values fall out of step. Each key is found by the list's
// numeric value.
void write_document(YamlWriter& writer, const KubeConfig& config, const WriteList& write_list) {
  static constexpr std::string_view kListKeys[] = {"clusters", "contexts", "users"};
  writer.begin_mapping();
  write_text(writer, "apiVersion", config.api_version);
  write_text(writer, "kind", config.kind);
  for (const EntryList list : kEntryLists) {
    writer.text(kListKeys[static_cast<std::size_t>(list)]);
    write_list(writer, list);
  }
  write_text(writer, "current-context", config.current_context);
  write_extra(writer, config.extra);
  writer.end_mapping();
}

std::expected<std::string, YamlError> write_whole_document(const KubeConfig& config) {
  YamlWriter writer;
  write_document(writer, config, [&config](YamlWriter& list_writer, EntryList list) {
    write_whole_list(list_writer, config, list);
  });
  return std::move(writer).finish();
}

// An empty list still writes an empty sequence, so its key keeps a value.
void write_whole_list(YamlWriter& writer, const KubeConfig& config, EntryList list) {
  writer.begin_sequence();
  write_entries(writer, config, list, 0, entry_count(config, list));
  writer.end_sequence();
}

std::size_t entry_count(const KubeConfig& config, EntryList list) {
  return with_entries(config, list, [](const auto& entries) { return entries.size(); });
}

// Writes items begin to end - 1. end must not exceed entry_count for the list, since
// entries[index] is not bounds-checked.
void write_entries(YamlWriter& writer, const KubeConfig& config, EntryList list, std::size_t begin,
                   std::size_t end) {
  with_entries(config, list, [&](const auto& entries) {
    for (std::size_t index = begin; index < end; ++index) write_entry(writer, entries[index]);
  });
}

// index must be below entry_count for the list. The size comes from the text_bytes overload for
// that entry type.
std::size_t entry_text_bytes(const KubeConfig& config, EntryList list, std::size_t index) {
  return with_entries(config, list,
                      [index](const auto& entries) { return text_bytes(entries[index]); });
}

}  // namespace qcli::kubeconfig
