#pragma once
// What the HTTP client hands back once the final response head has arrived.

#include <cstdint>
#include <optional>
#include <string>

#include "client/errors/transport_error.h"

namespace qcli::client::http {

struct HttpResponse {
  std::uint16_t status = 0;
  std::optional<std::string> content_type;  // first Content-Type value as received
  std::string body;                         // raw bytes
  // Set when the head arrived but the body could not be read whole; a caller that does not need
  // the body may ignore it.
  std::optional<TransportError> body_error;
};

}  // namespace qcli::client::http
