#pragma once
// The keys of a kubeconfig entry that make kubectl read a file or run a program of the machine it
// runs on, wherever the document puts them: a key kubectl reads through a tag or a merge key is
// the key it names.

#include <optional>
#include <string>
#include <string_view>

#include "cli/kubeconfig/kubeconfig.h"

namespace qcli::kubeconfig {

struct LocalReference {
  std::string_view kind;  // "cluster" or "user"
  std::string entry;      // the entry's name
  std::string_view key;   // "certificate-authority", "exec", ...
};

// The first such key of a cluster's data ("certificate-authority"), else of a user's credentials
// ("client-certificate", "client-key", "tokenFile", "exec", "auth-provider"), the entries taken in
// list order; none when every entry holds its data inline.
std::optional<LocalReference> first_local_reference(const KubeConfig& config);

}  // namespace qcli::kubeconfig
