#pragma once
// A failure of the HTTP layer: building or sending a request, the connection, TLS, the protocol, or
// reading a body. Carries what kind of step failed, the request URL and libcurl's account of the
// cause; never a header value, so the bearer token cannot leak through it.

#include <cstdint>
#include <string>
#include <string_view>

namespace qcli::client {

enum class TransportErrorKind : std::uint8_t {
  Builder,    // the request could not be built: bad URL, invalid header value
  Connect,    // name resolution, proxy or connection failure
  Tls,        // handshake or certificate failure
  Request,    // sending the request or receiving the response head failed
  Redirect,   // too many redirects or a redirect that cannot be followed
  Body,       // the response body could not be read whole
  Cancelled,  // the caller stopped waiting and the transfer was aborted
};

struct TransportError {
  TransportErrorKind kind = TransportErrorKind::Request;
  std::string url;
  std::string cause;
  bool operator==(const TransportError&) const = default;
};

std::string_view transport_error_kind_name(TransportErrorKind kind);

// "HttpError { kind: Connect, url: \"...\", cause: \"...\" }"
void transport_error_debug(std::string& out, const TransportError& error);

}  // namespace qcli::client
