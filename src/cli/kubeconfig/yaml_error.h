#pragma once
// The failure of reading or writing YAML: the reader's or writer's own description. Callers wrap it
// under their fixed message; the text itself never reaches the user alone.

#include <string>

namespace qcli::kubeconfig {

struct YamlError {
  std::string message;
};

}  // namespace qcli::kubeconfig
