#pragma once
// Typed reading of a buffered error document as an HttpValidationError. Each reader accepts the
// object form (named members, others ignored, a repeated field refused) or the array form (the
// fields in order, exactly as many elements as fields).

#include <optional>

#include "client/errors/buffered_document.h"
#include "client/errors/http_validation_error.h"

namespace qcli::client {

std::optional<HttpValidationError> read_http_validation_error(const Document& document);

}  // namespace qcli::client
