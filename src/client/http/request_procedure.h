#pragma once
// The whole request procedure of an endpoint operation: send, then decode the response into the
// success record or an ApiError over the operation's entity (a large body on the runtime's worker
// pool).

#include <expected>
#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "client/errors/api_error.h"
#include "client/http/api_settings.h"
#include "client/http/decode_offload.h"
#include "client/http/operation_request.h"
#include "client/http/response_decoding.h"

namespace qcli::client::http {

template <class T, class E, class Reader>
boost::asio::awaitable<std::expected<T, ApiError<E>>> request_record(ApiSettings settings,
                                                                     OperationRequest operation,
                                                                     std::string_view expected_type,
                                                                     Reader read) {
  using Result = std::expected<T, ApiError<E>>;
  auto sent = co_await send_operation(std::move(settings), std::move(operation));
  if (!sent) co_return std::unexpected(ApiError<E>::transport(std::move(sent.error())));
  if (sent->body.size() >= kOffloadedBodyBytes) {
    auto& loop = boost::asio::query(co_await boost::asio::this_coro::executor,
                                    boost::asio::execution::context);
    if (auto pool = decoding_executor(loop)) {
      // Resumes here, on the loop, once the pool has read the body.
      co_return co_await boost::asio::co_spawn(
          *pool,
          [&]() -> boost::asio::awaitable<Result> {
            co_return decode_response<T, E>(*sent, expected_type, read);
          },
          boost::asio::use_awaitable);
    }
  }
  co_return decode_response<T, E>(*sent, expected_type, read);
}

template <class E>
boost::asio::awaitable<std::expected<void, ApiError<E>>> request_without_result(
    ApiSettings settings, OperationRequest operation) {
  auto sent = co_await send_operation(std::move(settings), std::move(operation));
  if (!sent) co_return std::unexpected(ApiError<E>::transport(std::move(sent.error())));
  co_return decode_bodiless_response<E>(*sent);
}

}  // namespace qcli::client::http
