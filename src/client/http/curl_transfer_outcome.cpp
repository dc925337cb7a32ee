// The outcome of a transfer once libcurl reports it done: the response, or the transport error
// that tells why it failed, in our words where libcurl's would mislead.
#include "base/system_error_text.h"
#include "client/http/curl_transfer.h"

#include <cerrno>
#include <string>
#include <utility>

#include <curl/header.h>

namespace qcli::client::http {
namespace {

bool is_tls_failure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

TransportErrorKind kind_of(CURLcode code) {
  if (is_tls_failure(code)) return TransportErrorKind::Tls;
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransportErrorKind::Builder;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
      return TransportErrorKind::Connect;
    case CURLE_TOO_MANY_REDIRECTS:
      return TransportErrorKind::Redirect;
    default:
      return TransportErrorKind::Request;
  }
}

bool is_descriptor_shortage(long error) {
  return error == EMFILE || error == ENFILE;
}

// libcurl trims the white space around a header's value, except that an empty value keeps the
// line's carriage return; that one would make a present but empty content type look invalid.
std::optional<std::string> first_content_type(CURL* easy) {
  curl_header* header = nullptr;
  if (curl_easy_header(easy, "Content-Type", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return std::nullopt;
  }
  std::string_view value(header->value);
  while (!value.empty() &&
         std::string_view(" \t\r\n").find(value.back()) != std::string_view::npos) {
    value.remove_suffix(1);
  }
  return std::string(value);
}

}  // namespace

TransportError CurlTransfer::error_for(CURLcode code, TransportErrorKind kind) const {
  std::string cause = curl_easy_strerror(code);
  std::string_view detail(error_text_);
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) {
    detail.remove_suffix(1);
  }
  if (!detail.empty()) cause.append(": ").append(detail);
  return TransportError{kind, request_.url, std::move(cause)};
}

std::expected<HttpResponse, TransportError> CurlTransfer::finish(CURLcode code) {
  std::optional<TransportError> failed = failure(code);
  if (failed && !final_head_) return std::unexpected(std::move(*failed));
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response;
  response.status = static_cast<std::uint16_t>(status);
  response.content_type = first_content_type(easy_.get());
  response.body = body_.take();
  response.body_error = std::move(failed);
  return response;
}

// The transfer's error, if any: what our callbacks recorded comes first, since it is why libcurl
// stopped.
std::optional<TransportError> CurlTransfer::failure(CURLcode code) const {
  if (auto cause = failure_.cause()) {
    bool in_body = final_head_ || failure_.body_too_large();
    return TransportError{in_body ? TransportErrorKind::Body : TransportErrorKind::Request,
                          request_.url, std::move(*cause)};
  }
  if (code == CURLE_OK) return std::nullopt;
  if (auto refusal = descriptor_refusal(code)) {
    return TransportError{TransportErrorKind::Connect, request_.url, std::move(*refusal)};
  }
  if (refused_redirect(code)) {
    char* target = nullptr;
    curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &target);
    return TransportError{TransportErrorKind::Redirect, request_.url,
                          "refused a redirect from https to " +
                              std::string(target != nullptr ? target : "another scheme")};
  }
  return error_for(code, final_head_ ? TransportErrorKind::Body : kind_of(code));
}

// A connection that failed because the process or the system has no descriptor left.
std::optional<std::string> CurlTransfer::descriptor_refusal(CURLcode code) const {
  long error = code == CURLE_COULDNT_CONNECT ? refused_socket_errno_ : 0;
  if (!is_descriptor_shortage(error)) {
    curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &error);
  }
  if (!is_descriptor_shortage(error)) return std::nullopt;
  return "too many open files: the system refused a socket for a new connection (" +
         base::system_error_text(static_cast<int>(error)) + ")";
}

// A redirect of an https request to a scheme it may not follow.
bool CurlTransfer::refused_redirect(CURLcode code) const {
  long redirects = 0;
  return https_only_ && code == CURLE_UNSUPPORTED_PROTOCOL &&
         curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK &&
         redirects > 0;
}

}  // namespace qcli::client::http
