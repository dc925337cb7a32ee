// The one place of every command and every argument: a command is its row in a group, an argument
// its row in its command, bound to the record field it fills.

#include "cli/args/cli_command.h"

#include "cli/args/command_binding.h"

namespace qcli::args {

namespace {

// Help texts shared by several argument rows, so the repeated rows stay word for word the same.
constexpr std::string_view kSshAbout =
    "SSH into an instance by spot bid name, or interactively select an instance";
constexpr std::string_view kJsonHelp = "Output JSON for automation";
constexpr std::string_view kPickedIfOmitted = "Bid name or FID (interactive if omitted)";
constexpr std::string_view kClusterHelp = "Cluster name or FID (interactive if omitted)";
constexpr std::string_view kIdentityHelp = "Path to SSH identity file (auto-detected if omitted)";
constexpr std::string_view kShowHelp = "Show the raw SSH command instead of executing it";

// Both `ssh` and `instance ssh`.
Leaf<SshArgs> ssh() {
  using R = SshArgs;
  // Built afresh on each call, so the tree holds two separate copies of this command: one placed
  // directly in Commands and one inside InstanceCommands. Once the trailing COMMAND list has its
  // first word, every later word goes into it. with_hyphen_values also lets that first word be
  // something like "-la", which is not a short option of ssh and so would otherwise be rejected.
  // For example, `ssh mybid -la` starts the remote command with "-la".
  return leaf<R>(
      "ssh", kSshAbout,
      {
          positional<&R::bid_name>(
              "BID_NAME",
              "Spot bid name to connect to (if not provided, shows interactive picker)"),
          option<&R::node>(0, "node", "NODE",
                           "Node index for multi-instance tasks (remote commands default to all "
                           "nodes; interactive default is 0)"),
          flag<&R::show>(0, "show", kShowHelp),
          flag<&R::no_wait>(
              0, "no-wait",
              "Don't wait for instance to become available (fail immediately if not running)"),
          trailing_list<&R::command>("COMMAND",
                                     "Command to run on the remote instance (if not provided, "
                                     "starts interactive shell)")
              .with_hyphen_values(),
      });
}

// --state and --limit take the next word (or an attached one) as their value. The flags --all and
// --json are recorded as false when absent.
Leaf<InstanceListArgs> instance_list() {
  using R = InstanceListArgs;
  return leaf<R>("list", "List instances/bids",
                 {
                     flag<&R::all>(0, "all", "Show all bids (default: active only)"),
                     option<&R::state>('s', "state", "STATE", "Filter by status"),
                     option<&R::limit>(0, "limit", "LIMIT", "Maximum number of bids to show"),
                     flag<&R::json>(0, "json", kJsonHelp),
                 });
}

Leaf<InstanceCreateArgs> instance_create() {
  using R = InstanceCreateArgs;
  // Several flags can share one short word: "-dwr us-west1-b" sets dry_run and watch, and then -r
  // takes the following word. If -N is not given, finish parses the default text "1" exactly as if
  // it had been typed, so num_instances always reaches the record with a value.
  return leaf<R>(
      "create", "Create a new instance/bid",
      {
          option<&R::instance_type>('i', "instance-type", "INSTANCE_TYPE",
                                    "GPU instance type (e.g., a100, 8xa100, h100)"),
          option<&R::region>('r', "region", "REGION", "Region (e.g., us-west1-b)"),
          option<&R::name>('n', "name", "NAME", "Bid name (default: auto-generated)"),
          option<&R::max_price_per_hour>('m', "max-price-per-hour", "MAX_PRICE_PER_HOUR",
                                         "Maximum hourly price in USD (e.g., 8.0 or $8.0)"),
          option<&R::num_instances>('N', "num-instances", "NUM_INSTANCES",
                                    "Number of instances in the bid")
              .with_default("1")
              .counting(),
          option<&R::project>('p', "project", "PROJECT",
                              "Project name (skip interactive selection)"),
          option<&R::k8s>(0, "k8s", "K8S", "Attach to Kubernetes cluster (name)"),
          flag<&R::wait>(0, "wait", "Wait for instances to start running"),
          flag<&R::dry_run>('d', "dry-run", "Validate configuration without submitting"),
          flag<&R::watch>('w', "watch", "Watch instance progress interactively"),
          flag<&R::json>(0, "json", kJsonHelp),
      });
}

Leaf<InstanceDeleteArgs> instance_delete() {
  using R = InstanceDeleteArgs;
  // Short letters are looked up per command, so -n here means name-pattern while in create it
  // means name. Nothing in this table stops --all, a BID_NAME and --name-pattern from being given
  // together.
  return leaf<R>(
      "delete", "Delete (cancel) an instance/bid",
      {
          positional<&R::bid_name>("BID_NAME", kPickedIfOmitted),
          flag<&R::yes>('y', "yes", "Skip confirmation prompt"),
          flag<&R::all>(0, "all", "Cancel all active bids"),
          option<&R::name_pattern>('n', "name-pattern", "NAME_PATTERN",
                                   "Cancel bids matching wildcard pattern (e.g., 'dev-*')"),
      });
}

Leaf<InstanceInfoArgs> instance_info() {
  using R = InstanceInfoArgs;
  // The bid name is optional, so an empty command line for info still parses.
  return leaf<R>("info", "Show detailed info about an instance/bid",
                 {
                     positional<&R::bid_name>("BID_NAME", kPickedIfOmitted),
                     flag<&R::json>(0, "json", kJsonHelp),
                 });
}

Leaf<InstanceListTypesArgs> instance_list_types() {
  using R = InstanceListTypesArgs;
  // Here -r filters by region; it is the same letter as create's region option but a separate row.
  return leaf<R>("list-types", "List available instance types",
                 {
                     option<&R::region>('r', "region", "REGION", "Filter by region"),
                     flag<&R::verbose>('v', "verbose", "Show detailed GPU/memory info"),
                     flag<&R::json>(0, "json", kJsonHelp),
                 });
}

Leaf<K8sListArgs> k8s_list() {
  using R = K8sListArgs;
  // Without --all the flag is recorded as false.
  return leaf<R>("list", "List Kubernetes clusters",
                 {
                     flag<&R::all>(0, "all", "Show all clusters including terminated"),
                     flag<&R::json>(0, "json", kJsonHelp),
                 });
}

Leaf<K8sInfoArgs> k8s_info() {
  using R = K8sInfoArgs;
  // Here the cluster is the only positional argument, and it is optional.
  return leaf<R>("info", "Show detailed information about a Kubernetes cluster",
                 {
                     positional<&R::cluster>("CLUSTER", kClusterHelp),
                     flag<&R::json>(0, "json", kJsonHelp),
                 });
}

Leaf<K8sSshArgs> k8s_ssh() {
  using R = K8sSshArgs;
  // In this command -i is the identity file, not an instance type. A COMMAND list starting after
  // the cluster takes every remaining word, flags included.
  return leaf<R>("ssh", "SSH into Kubernetes cluster control node",
                 {
                     positional<&R::cluster>("CLUSTER", kClusterHelp),
                     flag<&R::show>(0, "show", kShowHelp),
                     option<&R::identity>('i', "identity", "IDENTITY", kIdentityHelp),
                     trailing_list<&R::command>("COMMAND", "Command to run on the remote host")
                         .with_hyphen_values(),
                 });
}

Leaf<K8sUpdateKubeconfigArgs> k8s_update_kubeconfig() {
  using R = K8sUpdateKubeconfigArgs;
  // Three independent flags; each one that is not given is stored as false.
  return leaf<R>(
      "update-kubeconfig", "Fetch k8s cluster credentials and update local kubeconfig",
      {
          positional<&R::cluster>("CLUSTER", kClusterHelp),
          option<&R::identity>('i', "identity", "IDENTITY", kIdentityHelp),
          flag<&R::yes>('y', "yes", "Skip confirmation prompt"),
          flag<&R::no_backup>(0, "no-backup", "Skip creating backup of existing kubeconfig"),
          flag<&R::skip_validation>(0, "skip-validation", "Skip validation with kubectl"),
      });
}

}  // namespace

// The Cli record itself is filled later, from this tree, by cli_from_parse_result.
Command cli_command() {
  // The root's only argument is a trailing list that accepts hyphen values. A word that names no
  // subcommand, and any unknown option after it, therefore lands in Cli::args: `qcli foo --bar`
  // gives ["foo", "--bar"]. `.command` takes the bare Command out of the Leaf, because the root is
  // never placed in Commands.
  Command root = leaf<Cli>("qcli", "Quarn CLI",
                           {
                               trailing_list<&Cli::args>(
                                   "ARGS", "Pass-through arguments for delegation to corva CLI")
                                   .with_hyphen_values(),
                           })
                     .command;
  // The top-level ssh stores its SshArgs directly as an alternative of Commands.
  root.subcommands.push_back(placed_in<Commands>(ssh()));
  // A group requires a subcommand, so `qcli instance` alone stops with help. Each leaf's record
  // must be held exactly once by InstanceCommands, or this does not compile.
  root.subcommands.push_back(group<InstanceCommands>(
      "instance", "Manage compute instances (spot bids)", instance_list(), instance_create(),
      instance_delete(), instance_info(), instance_list_types(), ssh()));
  // The same rules as the instance group apply, with K8sCommands holding the four records.
  root.subcommands.push_back(group<K8sCommands>("k8s", "Manage Kubernetes clusters", k8s_list(),
                                                k8s_info(), k8s_ssh(), k8s_update_kubeconfig()));
  // Returned by value; every call builds a new, independent tree.
  return root;
}

}  // namespace qcli::args
