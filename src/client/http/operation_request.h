#pragma once
// What distinguishes one endpoint call: method, path, query pairs and optional JSON body. Turned
// into an HTTP request with the settings' headers, and sent.

#include <expected>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "client/errors/transport_error.h"
#include "client/http/api_settings.h"
#include "client/http/http_request.h"
#include "client/http/http_response.h"
#include "client/http/query_pair.h"

namespace qcli::client::http {

struct OperationRequest {
  Method method = Method::Get;
  std::string path;  // starts with "/v2/"; path parameters already encoded
  QueryPairs query;
  std::optional<std::string> json_body;
};

// The request to send: URL, User-Agent and Authorization (sensitive) from the settings, and the
// body with its content type.
HttpRequest build_http_request(const ApiSettings& settings, OperationRequest operation);

boost::asio::awaitable<std::expected<HttpResponse, TransportError>> send_operation(
    ApiSettings settings, OperationRequest operation);

}  // namespace qcli::client::http
