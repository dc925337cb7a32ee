#include "cli/run_command.h"

#include <stdexcept>
#include <system_error>

#include <boost/asio/this_coro.hpp>

#include "base/try.h"
#include "cli/args/parse_command_line.h"
#include "cli/commands/handlers.h"
#include "cli/runtime.h"
#include "cli/signals.h"

namespace asio = boost::asio;

namespace qcli {

asio::awaitable<CommandResult<int>> run_command(std::vector<std::string> argv) {
  auto signal_watcher = watch_signals();

  // The module parsed these words first and answered help, usage errors and the host tool's words
  // (early_answer.h); only a command reaches this library. They are parsed again here because
  // nothing but C types crosses into it (stage_two/abi.h).
  auto cli = args::parse_command_line(argv);
  if (!cli || !cli->command) throw std::logic_error("the command library was given no command");

  // Only a command needs the worker threads; help and usage errors end before they start.
  try {
    start_workers(static_cast<asio::io_context&>((co_await asio::this_coro::executor).context()));
  } catch (const std::system_error& e) {
    co_return command_error(e.what());
  }
  QCLI_CO_TRY(co_await commands::kCommandHandlers.dispatch(std::move(*cli->command)));
  co_return 0;
}

}  // namespace qcli
