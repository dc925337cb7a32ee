#pragma once
// Checks made before anything is sent: the URL must parse as http or https with a host, and no
// header value may hold a control character (a line break in a token would split the header).

#include <expected>

#include "client/errors/transport_error.h"
#include "client/http/http_request.h"

namespace qcli::client::http {

std::expected<void, TransportError> check_request(const HttpRequest& request);

}  // namespace qcli::client::http
