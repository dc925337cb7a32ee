/*
 * Runs an endpoint call end to end: send_operation sends it, and the response is decoded into a
 * record or an ApiError. masking_token then attaches the bearer token's forms to any error so that
 * its rendering hides them. A transport failure becomes ApiError::transport without any decoding.
 * Only request_record can move decoding onto the worker executor; request_without_result decodes
 * inline.
 */
#pragma once
// The whole request procedure of an endpoint operation: send, then decode the response into the
// success record or an ApiError over the operation's entity (a large body on the settings'
// workers).

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "client/errors/api_error.h"
#include "client/errors/secret_masking.h"
#include "client/http/api_settings.h"
#include "client/http/decode_offload.h"
#include "client/http/operation_request.h"
#include "client/http/response_decoding.h"
#include "client/models/record_readers.h"

namespace qcli::client::http {

// `result` with the bearer token among the texts its error's rendering masks.
template <class T, class E>
std::expected<T, ApiError<E>> masking_token(std::expected<T, ApiError<E>> result,
                                            const std::optional<std::string>& bearer_token) {
  // A success passes through untouched, and so does an error when no token is set.
  if (!result && bearer_token) result.error().secrets = secret_forms(*bearer_token);
  return result;
}

template <class T, class E>
boost::asio::awaitable<std::expected<T, ApiError<E>>> decode_sent_response(
    HttpResponse& response, std::string_view expected_type,
    const std::optional<boost::asio::any_io_executor>& workers) {
  auto decode = [&] { return decode_response<T, E>(response, expected_type); };
  // A body of kOffloadedBodyBytes or more is decoded through run_offloaded on the workers. The
  // lambda captures response by reference, and this frame awaits that decode before it returns.
  if (response.body.size() >= kOffloadedBodyBytes) {
    co_return co_await run_offloaded(workers, decode);
  }
  co_return decode();
}

template <class T, class E>
boost::asio::awaitable<std::expected<T, ApiError<E>>> request_record(
    ApiSettings settings, OperationRequest operation, std::string_view expected_type) {
  // The token and workers are copied before settings is moved into send_operation, because
  // settings cannot be read once it has been moved from.
  std::optional<std::string> token = settings.bearer_token;
  std::optional<boost::asio::any_io_executor> workers = settings.workers;
  auto sent = co_await send_operation(std::move(settings), std::move(operation));
  if (!sent) {
    co_return masking_token<T, E>(std::unexpected(ApiError<E>::transport(std::move(sent.error()))),
                                  token);
  }
  co_return masking_token<T, E>(co_await decode_sent_response<T, E>(*sent, expected_type, workers),
                                token);
}

template <class E>
boost::asio::awaitable<std::expected<void, ApiError<E>>> request_without_result(
    ApiSettings settings, OperationRequest operation) {
  std::optional<std::string> token = settings.bearer_token;
  auto sent = co_await send_operation(std::move(settings), std::move(operation));
  if (!sent) {
    co_return masking_token<void, E>(
        std::unexpected(ApiError<E>::transport(std::move(sent.error()))), token);
  }
  // There is no offload here: decode_bodiless_response runs inline on the current executor.
  co_return masking_token<void, E>(decode_bodiless_response<E>(*sent), token);
}

}  // namespace qcli::client::http
