#pragma once
// Diagnostic renderings of the parts of a client error. Each appends one line of text: texts are
// in quoted diagnostic form, so line breaks in them never break the line.

#include <string>

#include "client/errors/entity_variants.h"
#include "client/errors/http_validation_error.h"
#include "client/errors/json_value.h"
#include "client/json/read_error.h"

namespace qcli::client {

void json_value_debug(std::string& out, const JsonValue& value);
void validation_error_loc_inner_debug(std::string& out, const ValidationErrorLocInner& inner);
void validation_error_debug(std::string& out, const ValidationError& error);
void http_validation_error_debug(std::string& out, const HttpValidationError& error);
void status422_error_debug(std::string& out, const Status422& entity);
void unknown_value_error_debug(std::string& out, const UnknownValue& entity);
// "Decode(Error(\"message\", line: L, column: C))"
void decode_error_debug(std::string& out, const json::ReadError& error);

inline void entity_variant_debug(std::string& out, const Status422& e) {
  status422_error_debug(out, e);
}
inline void entity_variant_debug(std::string& out, const UnknownValue& e) {
  unknown_value_error_debug(out, e);
}

}  // namespace qcli::client
