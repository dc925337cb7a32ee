/*
 * Turns an endpoint call plus the API settings into a complete HttpRequest, then sends it through
 * the HTTP client that the settings carry.
 */
#include "client/http/operation_request.h"

#include <utility>

#include "client/http/request_url.h"

namespace qcli::client::http {

HttpRequest build_http_request(const ApiSettings& settings, OperationRequest operation) {
  HttpRequest request;
  request.method = operation.method;
  request.url = build_request_url(settings.base_url, operation.path, operation.query);
  if (settings.user_agent) request.headers.push_back({"User-Agent", *settings.user_agent, false});
  if (settings.bearer_token) {
    // The header is marked sensitive and the bare token is added to secrets, so the trace masks
    // both the header and any echo of the token.
    request.headers.push_back({"Authorization", "Bearer " + *settings.bearer_token, true});
    request.secrets.push_back(*settings.bearer_token);
  }
  if (operation.json_body) {
    request.headers.push_back({"Content-Type", "application/json", false});
    request.body = std::move(operation.json_body);
  }
  return request;
}

boost::asio::awaitable<std::expected<HttpResponse, TransportError>> send_operation(
    ApiSettings settings, OperationRequest operation) {
  // The request is built before the client check so that the Builder error can name the URL.
  HttpRequest request = build_http_request(settings, std::move(operation));
  if (!settings.http_client) {
    co_return std::unexpected(
        TransportError{TransportErrorKind::Builder, request.url, "no HTTP client"});
  }
  co_return co_await settings.http_client->send(std::move(request));
}

}  // namespace qcli::client::http
