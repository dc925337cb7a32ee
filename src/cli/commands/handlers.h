#pragma once
// Every command handler, given its argument record, runs the command to its end; the table below
// is where a parsed command finds its handler.

#include "cli/api/join.h"
#include "cli/args/handler_table.h"
#include "cli/args/records.h"
#include "cli/util/command_error.h"

namespace qcli::commands {

api::Task<void> ssh_command(args::SshArgs args);
api::Task<void> instance_list_command(args::InstanceListArgs args);
api::Task<void> instance_create_command(args::InstanceCreateArgs args);
api::Task<void> instance_delete_command(args::InstanceDeleteArgs args);
api::Task<void> instance_info_command(args::InstanceInfoArgs args);
api::Task<void> instance_list_types_command(args::InstanceListTypesArgs args);
api::Task<void> k8s_list_command(args::K8sListArgs args);
api::Task<void> k8s_info_command(args::K8sInfoArgs args);
api::Task<void> k8s_ssh_command(args::K8sSshArgs args);
api::Task<void> k8s_update_kubeconfig_command(args::K8sUpdateKubeconfigArgs args);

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
