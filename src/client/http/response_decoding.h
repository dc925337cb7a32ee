#pragma once
// The request procedure after the response head: the status split, the error entity of an error
// response, the content-type refusals and the decoding of a success body.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "client/errors/api_error.h"
#include "client/http/http_response.h"
#include "client/json/document.h"
#include "client/json/read_error.h"

namespace qcli::client::http {

inline bool is_error_status(std::uint16_t status) {
  return status >= 400 && status <= 599;
}

// The refusal of a success body whose content type is not JSON; nothing for a JSON one.
std::optional<json::ReadError> content_type_refusal(const std::optional<std::string>& content_type,
                                                    std::string_view expected_type);

// The failure of an error response: ResponseError with status, body text and entity, or
// Transport when its body could not be read.
template <class E>
ApiError<E> error_response_failure(HttpResponse& response) {
  if (response.body_error) return ApiError<E>::transport(std::move(*response.body_error));
  std::string text = base::decode_owned_utf8_lossy(std::move(response.body));
  auto entity = read_error_entity<E>(text);
  return ApiError<E>::response_error(
      ResponseContent<E>{response.status, std::move(text), std::move(entity)});
}

// The success record of `response`, its body read strictly as one JSON document.
template <class T, class E>
std::expected<T, ApiError<E>> decode_response(HttpResponse& response,
                                              std::string_view expected_type) {
  if (is_error_status(response.status)) return std::unexpected(error_response_failure<E>(response));
  if (response.body_error) {
    return std::unexpected(ApiError<E>::transport(std::move(*response.body_error)));
  }
  std::string text = base::decode_owned_utf8_lossy(std::move(response.body));
  if (auto refusal = content_type_refusal(response.content_type, expected_type)) {
    return std::unexpected(ApiError<E>::decode(std::move(*refusal)));
  }
  auto value = json::read_document<T>(text);
  if (!value) return std::unexpected(ApiError<E>::decode(std::move(value.error())));
  return std::move(*value);
}

// For an operation whose success carries nothing: the success body is neither classified nor
// decoded, and a failure while reading it does not matter.
template <class E>
std::expected<void, ApiError<E>> decode_bodiless_response(HttpResponse& response) {
  if (is_error_status(response.status)) return std::unexpected(error_response_failure<E>(response));
  return {};
}

}  // namespace qcli::client::http
