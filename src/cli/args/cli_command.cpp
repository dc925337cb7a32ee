#include "cli/args/cli_command.h"

#include <utility>

namespace qcli::args {

namespace {

constexpr std::string_view kSshAbout =
    "SSH into an instance by spot bid name, or interactively select an instance";
constexpr std::string_view kJsonHelp = "Output JSON for automation";
constexpr std::string_view kPickedIfOmitted = "Bid name or FID (interactive if omitted)";
constexpr std::string_view kClusterHelp = "Cluster name or FID (interactive if omitted)";
constexpr std::string_view kIdentityHelp = "Path to SSH identity file (auto-detected if omitted)";
constexpr std::string_view kShowHelp = "Show the raw SSH command instead of executing it";

// Declares the record group of `command`: every argument declared so far, in order.
void add_record_group(Command& command, std::string_view group_id) {
  ArgGroup group{.id = group_id, .members = {}};
  for (const Arg& arg : command.args) group.members.push_back(arg.id);
  command.groups.push_back(std::move(group));
}

Command leaf(std::string_view name, std::string_view about, std::string_view group_id,
             std::vector<Arg> args) {
  Command command{.name = name, .about = about, .args = std::move(args)};
  add_record_group(command, group_id);
  return command;
}

Command instance_list() {
  return leaf("list", "List instances/bids", "List",
              {
                  flag("all", 0, "all", "Show all bids (default: active only)"),
                  option("state", 's', "state", "STATE", "Filter by status")
                      .parsed_as(ValueKind::StatusFilter),
                  option("limit", 0, "limit", "LIMIT", "Maximum number of bids to show")
                      .parsed_as(ValueKind::Int32),
                  flag("json", 0, "json", kJsonHelp),
              });
}

Command instance_create() {
  return leaf(
      "create", "Create a new instance/bid", "Create",
      {
          option("instance_type", 'i', "instance-type", "INSTANCE_TYPE",
                 "GPU instance type (e.g., a100, 8xa100, h100)")
              .as_required(),
          option("region", 'r', "region", "REGION", "Region (e.g., us-west1-b)").as_required(),
          option("name", 'n', "name", "NAME", "Bid name (default: auto-generated)"),
          option("max_price_per_hour", 'm', "max-price-per-hour", "MAX_PRICE_PER_HOUR",
                 "Maximum hourly price in USD (e.g., 8.0 or $8.0)")
              .parsed_as(ValueKind::Price)
              .as_required(),
          option("num_instances", 'N', "num-instances", "NUM_INSTANCES",
                 "Number of instances in the bid")
              .parsed_as(ValueKind::Int32)
              .with_default("1"),
          option("project", 'p', "project", "PROJECT", "Project name (skip interactive selection)"),
          option("k8s", 0, "k8s", "K8S", "Attach to Kubernetes cluster (name)"),
          flag("wait", 0, "wait", "Wait for instances to start running"),
          flag("dry_run", 'd', "dry-run", "Validate configuration without submitting"),
          flag("watch", 'w', "watch", "Watch instance progress interactively"),
          flag("json", 0, "json", kJsonHelp),
      });
}

Command instance_delete() {
  return leaf("delete", "Delete (cancel) an instance/bid", "Delete",
              {
                  positional("bid_name", "BID_NAME", kPickedIfOmitted),
                  flag("yes", 'y', "yes", "Skip confirmation prompt"),
                  flag("all", 0, "all", "Cancel all active bids"),
                  option("name_pattern", 'n', "name-pattern", "NAME_PATTERN",
                         "Cancel bids matching wildcard pattern (e.g., 'dev-*')"),
              });
}

Command instance_info() {
  return leaf("info", "Show detailed info about an instance/bid", "Info",
              {
                  positional("bid_name", "BID_NAME", kPickedIfOmitted),
                  flag("json", 0, "json", kJsonHelp),
              });
}

Command instance_list_types() {
  return leaf("list-types", "List available instance types", "ListTypes",
              {
                  option("region", 'r', "region", "REGION", "Filter by region"),
                  flag("verbose", 'v', "verbose", "Show detailed GPU/memory info"),
                  flag("json", 0, "json", kJsonHelp),
              });
}

// `ssh` and `instance ssh`: the empty `Ssh` group of the command itself, then the record's.
Command ssh_command() {
  Command command{.name = "ssh", .about = kSshAbout};
  command.groups.push_back(ArgGroup{.id = "Ssh", .members = {}});
  return add_ssh_args(std::move(command));
}

Command k8s_list() {
  return leaf("list", "List Kubernetes clusters", "List",
              {
                  flag("all", 0, "all", "Show all clusters including terminated"),
                  flag("json", 0, "json", kJsonHelp),
              });
}

Command k8s_info() {
  return leaf("info", "Show detailed information about a Kubernetes cluster", "Info",
              {
                  positional("cluster", "CLUSTER", kClusterHelp),
                  flag("json", 0, "json", kJsonHelp),
              });
}

Command k8s_ssh() {
  return leaf("ssh", "SSH into Kubernetes cluster control node", "Ssh",
              {
                  positional("cluster", "CLUSTER", kClusterHelp),
                  flag("show", 0, "show", kShowHelp),
                  option("identity", 'i', "identity", "IDENTITY", kIdentityHelp),
                  trailing_list("command", "COMMAND", "Command to run on the remote host")
                      .with_hyphen_values(),
              });
}

Command k8s_update_kubeconfig() {
  return leaf("update-kubeconfig", "Fetch k8s cluster credentials and update local kubeconfig",
              "UpdateKubeconfig",
              {
                  positional("cluster", "CLUSTER", kClusterHelp),
                  option("identity", 'i', "identity", "IDENTITY", kIdentityHelp),
                  flag("yes", 'y', "yes", "Skip confirmation prompt"),
                  flag("no_backup", 0, "no-backup", "Skip creating backup of existing kubeconfig"),
                  flag("skip_validation", 0, "skip-validation", "Skip validation with kubectl"),
              });
}

}  // namespace

Command add_ssh_args(Command command) {
  std::size_t first = command.args.size();
  command.args.push_back(
      positional("bid_name", "BID_NAME",
                 "Spot bid name to connect to (if not provided, shows interactive picker)"));
  command.args.push_back(option("node", 0, "node", "NODE",
                                "Node index for multi-instance tasks (remote commands default to "
                                "all nodes; interactive default is 0)")
                             .parsed_as(ValueKind::Int32));
  command.args.push_back(flag("show", 0, "show", kShowHelp));
  command.args.push_back(
      flag("no_wait", 0, "no-wait",
           "Don't wait for instance to become available (fail immediately if not running)"));
  command.args.push_back(
      trailing_list(
          "command", "COMMAND",
          "Command to run on the remote instance (if not provided, starts interactive shell)")
          .with_hyphen_values());
  ArgGroup group{.id = "SshArgs", .members = {}};
  for (std::size_t i = first; i < command.args.size(); ++i)
    group.members.push_back(command.args[i].id);
  command.groups.push_back(std::move(group));
  return command;
}

Command add_instance_subcommands(Command command) {
  command.subcommands.push_back(instance_list());
  command.subcommands.push_back(instance_create());
  command.subcommands.push_back(instance_delete());
  command.subcommands.push_back(instance_info());
  command.subcommands.push_back(instance_list_types());
  command.subcommands.push_back(ssh_command());
  return command;
}

Command add_k8s_subcommands(Command command) {
  command.subcommands.push_back(k8s_list());
  command.subcommands.push_back(k8s_info());
  command.subcommands.push_back(k8s_ssh());
  command.subcommands.push_back(k8s_update_kubeconfig());
  return command;
}

Command cli_command() {
  Command root{.name = "qcli", .about = "Quarn CLI"};
  root.groups.push_back(ArgGroup{.id = "Cli", .members = {"args"}});
  root.subcommands.push_back(ssh_command());
  root.subcommands.push_back(
      add_instance_subcommands(Command{.name = "instance",
                                       .about = "Manage compute instances (spot bids)",
                                       .subcommand_required = true}));
  root.subcommands.push_back(add_k8s_subcommands(
      Command{.name = "k8s", .about = "Manage Kubernetes clusters", .subcommand_required = true}));
  root.args.push_back(
      trailing_list("args", "ARGS", "Pass-through arguments for delegation to corva CLI")
          .with_hyphen_values());
  return root;
}

}  // namespace qcli::args
