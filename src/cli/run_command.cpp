#include "cli/run_command.h"

#include <system_error>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "cli/args/parse_command_line.h"
#include "cli/commands/handlers.h"
#include "cli/runtime.h"
#include "cli/signals.h"
#include "client/unicode/icu_library.h"

namespace asio = boost::asio;

namespace qcli {

asio::awaitable<CommandResult<int>> run_command(std::vector<std::string> argv) {
  asio::co_spawn(co_await asio::this_coro::executor, signal_task(), asio::detached);

  auto cli = args::parse_command_line(argv);
  if (!cli) {
    (void)cli.error().print();
    co_return cli.error().kind() == args::ParseFailureKind::HelpRequest ? 0 : 2;
  }
  if (!cli->command) co_return -1;

  // Only a command needs ICU and the worker threads; help and usage errors end before either.
  if (auto unicode = client::bind_unicode_library(); !unicode) {
    co_return command_error(std::move(unicode.error()));
  }
  try {
    start_workers(static_cast<asio::io_context&>((co_await asio::this_coro::executor).context()));
  } catch (const std::system_error& e) {
    co_return command_error(e.what());
  }
  CommandResult<void> outcome =
      co_await commands::kCommandHandlers.dispatch(std::move(*cli->command));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  co_return 0;
}

}  // namespace qcli
