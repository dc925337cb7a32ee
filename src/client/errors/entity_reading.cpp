/*
 * Parses an error body once and reads it as a validation error when the operation allows one, else
 * keeps the whole document as an untyped value.
 */
#include "client/errors/buffered_document.h"
#include "client/errors/entity_variants.h"
#include "client/errors/validation_error_reading.h"

namespace qcli::client {

std::optional<EntityVariant> read_entity_variant(std::string_view body, bool with_status422) {
  auto document = parse_buffered_document(body);
  if (!document) return std::nullopt;
  if (with_status422) {
    // A body that does not read as a validation error, such as one with a repeated "detail", still
    // gives UnknownValue rather than nothing.
    if (auto validation = read_http_validation_error(*document)) {
      return std::optional<EntityVariant>(std::in_place, std::in_place_type<Status422>,
                                          std::move(*validation));
    }
  }
  return std::optional<EntityVariant>(std::in_place, std::in_place_type<UnknownValue>,
                                      to_json_value(*document));
}

}  // namespace qcli::client
