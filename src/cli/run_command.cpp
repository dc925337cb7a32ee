#include "cli/run_command.h"

#include <system_error>

#include <boost/asio/this_coro.hpp>

#include "base/try.h"
#include "cli/commands/handlers.h"
#include "cli/early_answer.h"
#include "cli/runtime.h"
#include "cli/signals.h"

namespace asio = boost::asio;

namespace qcli {

asio::awaitable<CommandResult<int>> run_command(std::vector<std::string> argv) {
  auto signal_watcher = watch_signals();

  auto cli = args::parse_command_line(argv);
  if (auto answer = answer_without_command(cli)) co_return std::move(*answer);

  // Only a command needs the worker threads; help and usage errors end before they start.
  try {
    start_workers(static_cast<asio::io_context&>((co_await asio::this_coro::executor).context()));
  } catch (const std::system_error& e) {
    co_return command_error(e.what());
  }
  CommandResult<void> outcome =
      co_await commands::kCommandHandlers.dispatch(std::move(*cli->command));
  QCLI_CO_TRY(outcome);
  co_return 0;
}

}  // namespace qcli
