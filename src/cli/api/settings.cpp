#include "cli/api/settings.h"

#include <cstdlib>
#include <string_view>

#include "base/log.h"
#include "base/quoted.h"
#include "base/try.h"
#include "base/utf8.h"
#include "cli/api/offload.h"

namespace qcli::api {
namespace {

// The connection trace goes to the logging facade at trace level, with credentials masked by the
// client; with no sink admitting trace records, libcurl is not asked to trace at all.
client::http::TraceSink connection_trace() {
  if (!log::enabled(log::Level::Trace)) return {};
  return [](std::string_view line) { log::emit(log::Level::Trace, "_qcli::http", line); };
}

}  // namespace

CommandResult<client::ApiSettings> settings_from_environment() {
  const char* key = std::getenv("QUARN_API_KEY");
  if (key == nullptr || !base::is_valid_utf8(key)) {
    const char* why = key == nullptr ? "environment variable not found"
                                     : "environment variable was not valid unicode";
    return std::unexpected(CommandError(why).context("QUARN_API_KEY environment variable not set"));
  }
  std::string base_url = kDefaultBaseUrl;
  if (const char* url = std::getenv("QUARN_API_URL")) {
    if (!base::is_valid_utf8(url)) {
      return command_error("environment variable was not valid unicode: " + base::quoted(url));
    }
    base_url = url;
  }
  auto client = client::http::HttpClient::create(connection_trace());
  if (!client)
    return std::unexpected(CommandError("HTTP client").context("Failed to build HTTP client"));
  return client::ApiSettings{std::move(base_url), std::string(kUserAgent), std::move(*client),
                             std::string(key), std::nullopt};
}

Task<client::ApiSettings> build_api_config() {
  auto settings = settings_from_environment();
  QCLI_CO_TRY(settings);
  settings->workers = co_await current_workers();
  co_return std::move(*settings);
}

}  // namespace qcli::api
