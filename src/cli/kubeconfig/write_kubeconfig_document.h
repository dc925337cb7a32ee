#pragma once
// The kubeconfig records as YAML events: the document in its key order and the items of its three
// lists, so that a list can be written whole inside the document or a run of its items on its own.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/kubeconfig/yaml_error.h"
#include "cli/kubeconfig/yaml_writer.h"

namespace qcli::kubeconfig {

// The document's lists of entries, in document order.
enum class EntryList : std::size_t { clusters, contexts, users };
inline constexpr EntryList kEntryLists[] = {EntryList::clusters, EntryList::contexts,
                                            EntryList::users};

// Writes the value of one list key, a block sequence.
using WriteList = std::function<void(YamlWriter&, EntryList)>;

// The root mapping: named keys in their fixed order, each list through `write_list`, then the
// extra keys in key order.
void write_document(YamlWriter& writer, const KubeConfig& config, const WriteList& write_list);

// The whole document through one writer.
std::expected<std::string, YamlError> write_whole_document(const KubeConfig& config);

// The list as one block sequence ("[]" when empty).
void write_whole_list(YamlWriter& writer, const KubeConfig& config, EntryList list);

std::size_t entry_count(const KubeConfig& config, EntryList list);

// Items begin .. end - 1 of the list, each a mapping.
void write_entries(YamlWriter& writer, const KubeConfig& config, EntryList list, std::size_t begin,
                   std::size_t end);

// The bytes of text, keys and tags an entry holds: what writing it costs, near enough.
std::size_t entry_text_bytes(const KubeConfig& config, EntryList list, std::size_t index);

}  // namespace qcli::kubeconfig
