#pragma once
// The failure of reading or writing YAML: the reader's or writer's own description. Callers wrap it
// under their fixed message; the text itself never reaches the user alone.

#include <string>

namespace qcli::kubeconfig {

struct YamlError {
  std::string message;
  // The document is refused for what its aliases expand it to, not for its form: the caller says
  // so in its own words, as it does for a document too large as read.
  bool too_large = false;
};

}  // namespace qcli::kubeconfig
