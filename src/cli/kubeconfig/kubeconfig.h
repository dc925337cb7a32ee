#pragma once
// The kubeconfig records: the keys `k8s update-kubeconfig` works with, by name; on the document,
// a cluster's data and a context's data every other key kept in an extra map and written out again;
// on the entries themselves other keys dropped. A user's credentials are one generic value.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/kubeconfig/yaml_value.h"

namespace qcli::kubeconfig {

// Other keys by their text, in ascending byte order (std::string compares bytes as unsigned).
using ExtraMap = std::map<std::string, YamlValue>;

struct ClusterData {
  std::string server;
  std::optional<std::string> certificate_authority_data;
  ExtraMap extra;
  bool operator==(const ClusterData&) const = default;
};

struct ClusterEntry {
  std::string name;
  ClusterData cluster;
  bool operator==(const ClusterEntry&) const = default;
};

struct ContextData {
  std::string cluster;
  std::string user;
  std::optional<std::string> namespace_name;  // the key "namespace"
  ExtraMap extra;
  bool operator==(const ContextData&) const = default;
};

struct ContextEntry {
  std::string name;
  ContextData context;
  bool operator==(const ContextEntry&) const = default;
};

struct UserEntry {
  std::string name;
  YamlValue user;  // whatever the "user" key holds, carried unchanged
  bool operator==(const UserEntry&) const = default;
};

struct KubeConfig {
  std::string api_version;
  std::string kind;
  std::vector<ClusterEntry> clusters;
  std::vector<ContextEntry> contexts;
  std::vector<UserEntry> users;
  std::string current_context;
  ExtraMap extra;
  bool operator==(const KubeConfig&) const = default;
};

// Deep copies, for the entries set aside before a merge.
ClusterEntry clone_cluster_entry(const ClusterEntry& entry);
ContextEntry clone_context_entry(const ContextEntry& entry);
UserEntry clone_user_entry(const UserEntry& entry);

// Equality of entries as the change check sees it: texts byte for byte, optional texts absent on
// both sides or equal, extra maps with the same keys and equal values, values by YAML equality.
bool cluster_entry_equal(const ClusterEntry& left, const ClusterEntry& right);
bool context_data_equal(const ContextData& left, const ContextData& right);
bool context_entry_equal(const ContextEntry& left, const ContextEntry& right);
bool user_entry_equal(const UserEntry& left, const UserEntry& right);

}  // namespace qcli::kubeconfig
