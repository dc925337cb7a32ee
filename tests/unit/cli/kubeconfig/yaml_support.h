#pragma once
// YAML values and kubeconfig records from YAML text in the tests; values shown as YAML when a
// check fails.

#include <ostream>
#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/yaml_value.h"

namespace qcli::kubeconfig {

// The value of a one-document text; a test failure (and null) when it does not read.
YamlValue yaml(std::string_view text);

// The records of a document; a test failure (and the empty configuration) when it does not read.
KubeConfig parsed(std::string_view input, NullLists null_lists = NullLists::refused);

// The value written as a document, or the writer's failure.
std::string written(const YamlValue& value);

void PrintTo(const YamlValue& value, std::ostream* out);

}  // namespace qcli::kubeconfig
