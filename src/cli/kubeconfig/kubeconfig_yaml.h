#pragma once
// Reading a kubeconfig document into the records and writing the records as one.

#include <expected>
#include <string>
#include <string_view>

#include "cli/kubeconfig/kubeconfig.h"
#include "cli/kubeconfig/yaml_error.h"

namespace qcli::kubeconfig {

// How "clusters", "contexts" and "users" written as a plain null ("null", "~") are read. A file is
// refused for it; `kubectl config view` prints every empty kind that way, so its output is read
// with `read_as_empty`.
enum class NullLists { refused, read_as_empty };

// A document as text or as raw bytes (UTF-8, or UTF-16 with a byte order mark). No document at all
// and an empty root read as the empty configuration; a second document, a root that is neither a
// mapping nor empty, a named key written twice, a missing required key or a value of the wrong
// shape refuse the whole document.
std::expected<KubeConfig, YamlError> parse_kubeconfig_yaml(
    std::string_view document, NullLists null_lists = NullLists::refused);

// The whole document in block style: named keys first in their fixed order, then the extra keys
// in key order; "current-context" even when empty.
std::expected<std::string, YamlError> serialize_kube_config(const KubeConfig& config);

}  // namespace qcli::kubeconfig
