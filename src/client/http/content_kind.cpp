/*
 * Decides from a Content-Type value how a response body is read.
 */
#include "client/http/content_kind.h"

#include <algorithm>

namespace qcli::client::http {

ResponseContentKind classify_content_type(std::string_view content_type) {
  // For example, "application/problem+json" is JSON, but "Application/json" is not.
  if (content_type.starts_with("application") &&
      content_type.find("json") != std::string_view::npos) {
    return JsonContent{};
  }
  if (content_type.starts_with("text/plain")) return TextContent{};
  return UnsupportedContent{std::string(content_type)};
}

std::string_view usable_content_type(const std::optional<std::string>& header_value) {
  constexpr std::string_view kFallback = "application/octet-stream";
  if (!header_value) return kFallback;
  // A control or non-ASCII byte gives the fallback, which classifies as unsupported. The returned
  // view points into header_value, which must outlive it.
  bool visible = std::ranges::all_of(*header_value, [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
  return visible ? std::string_view(*header_value) : kFallback;
}

}  // namespace qcli::client::http
