#pragma once
// A node of a read document as a generic YAML value: plain untagged scalars by the core schema,
// the core tags resolved, any other tag kept as a tagged value, aliases copied out.

#include <expected>

#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_error.h"
#include "cli/kubeconfig/yaml_value.h"

namespace qcli::kubeconfig {

// Refuses a mapping that holds a key twice, a core tag on a node of another kind, and a scalar
// that its core tag does not fit ("!!int abc").
std::expected<YamlValue, YamlError> read_yaml_value(const YamlDocument& document, YamlNodeId id);

}  // namespace qcli::kubeconfig
