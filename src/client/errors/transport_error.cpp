/*
 * Names the transport failure kinds and renders a TransportError with its URL and cause quoted, so
 * neither can break the line.
 */
#include "client/errors/transport_error.h"

#include "base/quoted.h"

namespace qcli::client {

std::string_view transport_error_kind_name(TransportErrorKind kind) {
  switch (kind) {
    case TransportErrorKind::Builder:
      return "Builder";
    case TransportErrorKind::Connect:
      return "Connect";
    case TransportErrorKind::Tls:
      return "Tls";
    case TransportErrorKind::Request:
      return "Request";
    case TransportErrorKind::Redirect:
      return "Redirect";
    case TransportErrorKind::Body:
      return "Body";
    case TransportErrorKind::Cancelled:
      return "Cancelled";
  }
  // Reached only for a value outside the enumerators, which the uint8_t base can hold; such a
  // value is named Request, the default kind.
  return "Request";
}

void transport_error_debug(std::string& out, const TransportError& error) {
  out += "HttpError { kind: ";
  out += transport_error_kind_name(error.kind);
  out += ", url: ";
  base::append_quoted(out, error.url);
  out += ", cause: ";
  base::append_quoted(out, error.cause);
  out += " }";
}

}  // namespace qcli::client
