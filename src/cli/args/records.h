#pragma once
// The parsed command line as plain records. Handlers receive their record by value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qcli::args {

// The bid status filter of `instance list --state`.
enum class StatusFilter : std::uint8_t {
  Allocated,
  Pending,
  Open,
  Starting,
  Running,
  Paused,
  Preempting,
  Completed,
  Failed,
  Cancelled,
};

inline constexpr int kStatusFilterCount = 10;

// What `--state` accepts, e.g. "open".
std::string_view status_filter_name(StatusFilter value);
// What the bid listing sends as the `status` query value, e.g. "Open".
std::string_view status_filter_query_text(StatusFilter value);

struct SshArgs {
  std::optional<std::string> bid_name;
  std::optional<std::int32_t> node;
  bool show = false;
  bool no_wait = false;
  std::vector<std::string> command;
  bool operator==(const SshArgs&) const = default;
};

struct InstanceListArgs {
  bool all = false;
  std::optional<StatusFilter> state;
  std::optional<std::int32_t> limit;
  bool json = false;
  bool operator==(const InstanceListArgs&) const = default;
};

struct InstanceCreateArgs {
  std::string instance_type;
  std::string region;
  std::optional<std::string> name;
  double max_price_per_hour = 0;
  std::int32_t num_instances = 1;
  std::optional<std::string> project;
  std::optional<std::string> k8s;
  bool wait = false;
  bool dry_run = false;
  bool watch = false;
  bool json = false;
  bool operator==(const InstanceCreateArgs&) const = default;
};

struct InstanceDeleteArgs {
  std::optional<std::string> bid_name;
  bool yes = false;
  bool all = false;
  std::optional<std::string> name_pattern;
  bool operator==(const InstanceDeleteArgs&) const = default;
};

struct InstanceInfoArgs {
  std::optional<std::string> bid_name;
  bool json = false;
  bool operator==(const InstanceInfoArgs&) const = default;
};

struct InstanceListTypesArgs {
  std::optional<std::string> region;
  bool verbose = false;
  bool json = false;
  bool operator==(const InstanceListTypesArgs&) const = default;
};

struct K8sListArgs {
  bool all = false;
  bool json = false;
  bool operator==(const K8sListArgs&) const = default;
};

struct K8sInfoArgs {
  std::optional<std::string> cluster;
  bool json = false;
  bool operator==(const K8sInfoArgs&) const = default;
};

struct K8sSshArgs {
  std::optional<std::string> cluster;
  bool show = false;
  std::optional<std::string> identity;
  std::vector<std::string> command;
  bool operator==(const K8sSshArgs&) const = default;
};

struct K8sUpdateKubeconfigArgs {
  std::optional<std::string> cluster;
  std::optional<std::string> identity;
  bool yes = false;
  bool no_backup = false;
  bool skip_validation = false;
  bool operator==(const K8sUpdateKubeconfigArgs&) const = default;
};

// Alternatives in the order of the subcommands: List, Create, Delete, Info, ListTypes, Ssh.
using InstanceCommands = std::variant<InstanceListArgs, InstanceCreateArgs, InstanceDeleteArgs,
                                      InstanceInfoArgs, InstanceListTypesArgs, SshArgs>;
// List, Info, Ssh, UpdateKubeconfig.
using K8sCommands = std::variant<K8sListArgs, K8sInfoArgs, K8sSshArgs, K8sUpdateKubeconfigArgs>;
// Ssh, Instance, K8s.
using Commands = std::variant<SshArgs, InstanceCommands, K8sCommands>;

struct Cli {
  std::optional<Commands> command;  // absent: the words belong to the host tool
  std::vector<std::string> args;    // the pass-through words
  bool operator==(const Cli&) const = default;
};

}  // namespace qcli::args
