/*
 * Checks whether a success body's content type lets it be read as JSON, and otherwise builds the
 * read error that names the type.
 */
#include "client/http/response_decoding.h"

#include <fmt/format.h>

#include "client/http/content_kind.h"

namespace qcli::client::http {

std::optional<json::ReadError> content_type_refusal(const std::optional<std::string>& content_type,
                                                    std::string_view expected_type) {
  std::string_view usable = usable_content_type(content_type);
  ResponseContentKind kind = classify_content_type(usable);
  if (std::holds_alternative<JsonContent>(kind)) return std::nullopt;
  // Any text kind is shown as `text/plain`; every other non-JSON kind is shown by the usable part
  // of the header itself.
  std::string_view shown = std::holds_alternative<TextContent>(kind) ? "text/plain" : usable;
  // Line and column stay 0, since the refusal points at no place in the body.
  return json::ReadError{
      fmt::format("Received `{}` content type response that cannot be converted to `{}`", shown,
                  expected_type),
      0, 0};
}

}  // namespace qcli::client::http
