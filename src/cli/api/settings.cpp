#include "cli/api/settings.h"

#include <cstdlib>
#include <string_view>

#include <unicode/utf8.h>

#include "client/json/quoted.h"
#include "client/logging/log.h"

namespace qcli::api {
namespace {

bool valid_utf8(std::string_view text) {
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The connection trace goes to the logging facade at trace level, with credentials masked by the
// client; with no sink admitting trace records, libcurl is not asked to trace at all.
client::http::TraceSink connection_trace() {
  if (!log::enabled(log::Level::Trace)) return {};
  return [](std::string_view line) { log::emit(log::Level::Trace, "_qcli::http", line); };
}

}  // namespace

CommandResult<client::ApiSettings> build_api_config() {
  const char* key = std::getenv("QUARN_API_KEY");
  if (key == nullptr || !valid_utf8(key)) {
    const char* why = key == nullptr ? "environment variable not found"
                                     : "environment variable was not valid unicode";
    return std::unexpected(
        CommandError(why).context("QUARN_API_KEY environment variable not set"));
  }
  std::string base_url = kDefaultBaseUrl;
  if (const char* url = std::getenv("QUARN_API_URL")) {
    if (!valid_utf8(url)) {
      return command_error("environment variable was not valid unicode: " +
                           client::json::quoted(url));
    }
    base_url = url;
  }
  auto client = client::http::HttpClient::create(connection_trace());
  if (!client) return std::unexpected(CommandError("HTTP client").context("Failed to build HTTP client"));
  return client::ApiSettings{std::move(base_url), std::string(kUserAgent), std::move(*client),
                             std::string(key)};
}

}  // namespace qcli::api
