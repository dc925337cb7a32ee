#pragma once
// The one failure type of every endpoint operation, generic over the operation's error entity, and
// its diagnostic rendering: the whole message a user sees when a service call fails.

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/quoted.h"
#include "client/errors/error_entities.h"
#include "client/errors/error_rendering.h"
#include "client/errors/io_error.h"
#include "client/errors/secret_masking.h"
#include "client/errors/transport_error.h"
#include "client/json/read_error.h"

namespace qcli::client {

// What the service answered with a status from 400 to 599.
template <class E>
struct ResponseContent {
  std::uint16_t status = 0;
  std::string content;      // the whole body as text
  std::optional<E> entity;  // absent when the body is not one JSON document
  bool operator==(const ResponseContent&) const = default;
};

enum class ApiErrorKind : std::uint8_t { Transport, Decode, Io, ResponseError };

template <class E>
struct ApiError {
  using Entity = E;
  // Alternatives in ApiErrorKind order.
  using Value = std::variant<TransportError, json::ReadError, IoError, ResponseContent<E>>;
  Value value;
  // Credential texts (the bearer token) that the rendering masks wherever they occur, since a
  // service may echo them in a body.
  std::vector<std::string> secrets;

  static ApiError transport(TransportError e) {
    return ApiError{Value(std::in_place_index<0>, std::move(e))};
  }
  static ApiError decode(json::ReadError e) {
    return ApiError{Value(std::in_place_index<1>, std::move(e))};
  }
  static ApiError io(IoError e) { return ApiError{Value(std::in_place_index<2>, std::move(e))}; }
  static ApiError response_error(ResponseContent<E> c) {
    return ApiError{Value(std::in_place_index<3>, std::move(c))};
  }

  ApiErrorKind kind() const { return static_cast<ApiErrorKind>(value.index()); }
  // What failed; the texts to mask are no part of it.
  bool operator==(const ApiError& other) const { return value == other.value; }
};

template <class E>
void response_content_debug(std::string& out, const ResponseContent<E>& content) {
  fmt::format_to(std::back_inserter(out),
                 "ResponseContent {{ status: {}, content: ", content.status);
  base::append_quoted(out, content.content);
  out += ", entity: ";
  if (content.entity) {
    out += "Some(";
    error_entity_debug(out, *content.entity);
    out += ')';
  } else {
    out += "None";
  }
  out += " }";
}

template <class E>
void client_error_variant_debug(std::string& out, const ApiError<E>& error) {
  switch (error.kind()) {
    case ApiErrorKind::Transport:
      out += "Transport(";
      transport_error_debug(out, std::get<0>(error.value));
      out += ')';
      return;
    case ApiErrorKind::Decode:
      decode_error_debug(out, std::get<1>(error.value));
      return;
    case ApiErrorKind::Io:
      out += "Io(";
      io_error_debug(out, std::get<2>(error.value));
      out += ')';
      return;
    case ApiErrorKind::ResponseError:
      out += "ResponseError(";
      response_content_debug(out, std::get<3>(error.value));
      out += ')';
      return;
  }
}

// Appends the one-line rendering of `error`, its secrets masked.
template <class E>
void client_error_debug(std::string& out, const ApiError<E>& error) {
  const std::size_t start = out.size();
  client_error_variant_debug(out, error);
  mask_secrets(out, error.secrets, start);
}

template <class E>
std::string client_error_text(const ApiError<E>& error) {
  std::string out;
  client_error_debug(out, error);
  return out;
}

}  // namespace qcli::client
