#include "cli/kubeconfig/kubeconfig.h"

namespace qcli::kubeconfig {

// The records hold only values, so a copy shares nothing with its original.
ClusterEntry clone_cluster_entry(const ClusterEntry& entry) {
  return entry;
}
ContextEntry clone_context_entry(const ContextEntry& entry) {
  return entry;
}
UserEntry clone_user_entry(const UserEntry& entry) {
  return entry;
}

// The defaulted comparisons go member by member; YAML values compare by YAML equality.
bool cluster_entry_equal(const ClusterEntry& left, const ClusterEntry& right) {
  return left == right;
}
bool context_data_equal(const ContextData& left, const ContextData& right) {
  return left == right;
}
bool context_entry_equal(const ContextEntry& left, const ContextEntry& right) {
  return left.name == right.name && context_data_equal(left.context, right.context);
}
bool user_entry_equal(const UserEntry& left, const UserEntry& right) {
  return left == right;
}

}  // namespace qcli::kubeconfig
