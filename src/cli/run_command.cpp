#include "cli/run_command.h"

#include <system_error>

#include <boost/asio/this_coro.hpp>

#include "cli/args/parse_command_line.h"
#include "cli/commands/handlers.h"
#include "cli/runtime.h"
#include "cli/signals.h"

namespace asio = boost::asio;

namespace qcli {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

commands::Outcome dispatch_instance(args::InstanceCommands command) {
  return std::visit(
      Overloaded{
          [](args::InstanceListArgs a) { return commands::instance_list_command(std::move(a)); },
          [](args::InstanceCreateArgs a) {
            return commands::instance_create_command(std::move(a));
          },
          [](args::InstanceDeleteArgs a) {
            return commands::instance_delete_command(std::move(a));
          },
          [](args::InstanceInfoArgs a) { return commands::instance_info_command(std::move(a)); },
          [](args::InstanceListTypesArgs a) {
            return commands::instance_list_types_command(std::move(a));
          },
          [](args::SshArgs a) { return commands::ssh_command(std::move(a)); },
      },
      std::move(command));
}

commands::Outcome dispatch_k8s(args::K8sCommands command) {
  return std::visit(
      Overloaded{
          [](args::K8sListArgs a) { return commands::k8s_list_command(std::move(a)); },
          [](args::K8sInfoArgs a) { return commands::k8s_info_command(std::move(a)); },
          [](args::K8sSshArgs a) { return commands::k8s_ssh_command(std::move(a)); },
          [](args::K8sUpdateKubeconfigArgs a) {
            return commands::k8s_update_kubeconfig_command(std::move(a));
          },
      },
      std::move(command));
}

commands::Outcome dispatch(args::Commands command) {
  return std::visit(Overloaded{
                        [](args::SshArgs a) { return commands::ssh_command(std::move(a)); },
                        [](args::InstanceCommands c) { return dispatch_instance(std::move(c)); },
                        [](args::K8sCommands c) { return dispatch_k8s(std::move(c)); },
                    },
                    std::move(command));
}

}  // namespace

asio::awaitable<CommandResult<int>> run_command(std::vector<std::string> argv) {
  auto signal_watcher = watch_signals();

  auto cli = args::parse_command_line(argv);
  if (!cli) {
    if (auto written = cli.error().print(); !written) co_return std::unexpected(written.error());
    co_return cli.error().kind() == args::ParseFailureKind::HelpRequest ? 0 : 2;
  }
  if (!cli->command) co_return -1;

  // Only a command needs the worker threads; help and usage errors end before they start.
  try {
    start_workers(static_cast<asio::io_context&>((co_await asio::this_coro::executor).context()));
  } catch (const std::system_error& e) {
    co_return command_error(e.what());
  }
  CommandResult<void> outcome = co_await dispatch(std::move(*cli->command));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  co_return 0;
}

}  // namespace qcli
