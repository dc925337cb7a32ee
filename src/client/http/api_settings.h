#pragma once
// The settings every endpoint operation receives. Copies share one HTTP client and its connection
// pool; nothing in them changes after they are built.

#include <memory>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>

#include "client/http/http_client.h"

namespace qcli::client {

struct ApiSettings {
  std::string base_url;  // request URL = base_url + path, verbatim
  std::optional<std::string> user_agent;
  std::shared_ptr<http::HttpClient> http_client;
  std::optional<std::string> bearer_token;  // sent as "Bearer {token}", marked sensitive
  // Where large response bodies are decoded; without one, on the event loop.
  std::optional<boost::asio::any_io_executor> workers;
};

// An independent copy for a concurrently running task; the client handle is shared.
inline ApiSettings api_settings_clone(const ApiSettings& settings) {
  return settings;
}

}  // namespace qcli::client
