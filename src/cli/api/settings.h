#pragma once
// The client settings of one command, from QUARN_API_KEY and QUARN_API_URL, read afresh each time.

#include "cli/api/join.h"
#include "cli/util/command_error.h"
#include "client/http/api_settings.h"

namespace qcli::api {

// The service's API endpoint, used when QUARN_API_URL is unset.
inline constexpr const char* kDefaultBaseUrl = "https://api.quarn.tech";
inline constexpr const char* kUserAgent = "qcli/0.1.0";

// The key, the URL and a new HTTP client; no worker executor.
CommandResult<client::ApiSettings> settings_from_environment();

// The settings of the command running on this loop: those of the environment, with the loop's
// worker pool for decoding large responses.
Task<client::ApiSettings> build_api_config();

}  // namespace qcli::api
