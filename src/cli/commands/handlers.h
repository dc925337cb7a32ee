#pragma once
// Every command handler, given its argument record, runs the command to its end; the table below
// is where a parsed command finds its handler.

#include <boost/asio/awaitable.hpp>

#include "cli/args/handler_table.h"
#include "cli/args/records.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

using Outcome = boost::asio::awaitable<CommandResult<void>>;

Outcome ssh_command(args::SshArgs args);
Outcome instance_list_command(args::InstanceListArgs args);
Outcome instance_create_command(args::InstanceCreateArgs args);
Outcome instance_delete_command(args::InstanceDeleteArgs args);
Outcome instance_info_command(args::InstanceInfoArgs args);
Outcome instance_list_types_command(args::InstanceListTypesArgs args);
Outcome k8s_list_command(args::K8sListArgs args);
Outcome k8s_info_command(args::K8sInfoArgs args);
Outcome k8s_ssh_command(args::K8sSshArgs args);
Outcome k8s_update_kubeconfig_command(args::K8sUpdateKubeconfigArgs args);

// `ssh` and `instance ssh` share their record, and so their handler.
inline constexpr args::HandlerTable kCommandHandlers{
    &ssh_command,
    &instance_list_command,
    &instance_create_command,
    &instance_delete_command,
    &instance_info_command,
    &instance_list_types_command,
    &k8s_list_command,
    &k8s_info_command,
    &k8s_ssh_command,
    &k8s_update_kubeconfig_command,
};

}  // namespace qcli::commands
