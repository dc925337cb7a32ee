/*
 * Rejects a request before it is sent. libcurl's URL API parses the URL, which must have an http
 * or https scheme and a host, and then each header value is scanned for control bytes. Every
 * failure is a Builder error that carries the request URL.
 */
#include "client/http/request_checks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/try.h"
#include "client/http/curl_handles.h"

namespace qcli::client::http {
namespace {

std::unexpected<TransportError> builder_error(const HttpRequest& request, std::string cause) {
  return std::unexpected(
      TransportError{TransportErrorKind::Builder, request.url, std::move(cause)});
}

// Tab and bytes from 0x20 upward pass, except 0x7F, so bytes above 0x7F are accepted while CR and
// LF fail.
bool valid_header_value(std::string_view value) {
  return std::ranges::all_of(value, [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

// The URL part `part`, or an empty text when it is absent.
std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // Any retrieval failure, a missing part included, yields an empty text. curl_free releases the
  // copy that libcurl allocated.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

std::expected<void, TransportError> check_url(const HttpRequest& request) {
  CurlUrl url(curl_url());
  if (!url) return builder_error(request, "out of memory");
  if (CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), 0)) {
    return builder_error(request, std::string("invalid URL: ") + curl_url_strerror(rc));
  }
  std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") {
    return builder_error(request, "URL scheme is not http or https");
  }
  if (url_part(url.get(), CURLUPART_HOST).empty()) return builder_error(request, "URL has no host");
  return {};
}

}  // namespace

std::expected<void, TransportError> check_request(const HttpRequest& request) {
  QCLI_TRY(check_url(request));
  for (const auto& header : request.headers) {
    if (!valid_header_value(header.value)) {
      // The message names only the header, not its value, so a sensitive value stays out of it.
      return builder_error(request, "invalid value for header " + header.name);
    }
  }
  return {};
}

}  // namespace qcli::client::http
