#pragma once
// The class of a response's content type, which decides whether a success body is read as JSON.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qcli::client::http {

struct JsonContent {
  bool operator==(const JsonContent&) const = default;
};
struct TextContent {
  bool operator==(const TextContent&) const = default;
};
struct UnsupportedContent {
  std::string content_type;
  bool operator==(const UnsupportedContent&) const = default;
};

using ResponseContentKind = std::variant<JsonContent, TextContent, UnsupportedContent>;

// Case-sensitive byte tests: "application" prefix with "json" anywhere, else "text/plain" prefix.
ResponseContentKind classify_content_type(std::string_view content_type);

// The content type to classify: the header's first value when it is all visible ASCII or tab, else
// (or when absent) application/octet-stream.
std::string_view usable_content_type(const std::optional<std::string>& header_value);

}  // namespace qcli::client::http
