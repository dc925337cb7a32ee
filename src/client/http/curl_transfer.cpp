#include "client/http/curl_transfer.h"

#include <unistd.h>

#include <cctype>
#include <string>
#include <utility>

#include <curl/header.h>

#include "client/http/request_checks.h"
#include "client/http/trace_redaction.h"

namespace qcli::client::http {
namespace {

// libcurl follows at most this many redirects, like common HTTP clients' default policy.
constexpr long kMaxRedirects = 10;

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

bool is_status_line(std::string_view line) {
  return line.starts_with("HTTP/");
}

bool is_location_line(std::string_view line) {
  constexpr std::string_view kName = "location:";
  if (line.size() < kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return false;
  }
  return true;
}

std::optional<std::string> first_content_type(CURL* easy) {
  curl_header* header = nullptr;
  if (curl_easy_header(easy, "Content-Type", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return std::nullopt;
  }
  return std::string(header->value);
}

// Distribution builds of libcurl name both a CA bundle file and a CA directory holding the same
// certificates. libcurl reuses a loaded certificate store for later connections only when no
// directory is named, and building the store from the bundle costs tens of milliseconds of CPU for
// every connection; a fan-out opens dozens. So when the built-in bundle exists, it alone is trusted
// and loaded once per client.
bool trust_bundle_alone(CURL* easy) {
  static const bool bundle_exists = [easy] {
    char* bundle = nullptr;
    return curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle != nullptr &&
           ::access(bundle, R_OK) == 0;
  }();
  if (!bundle_exists) return true;
  return curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr) == CURLE_OK;
}

}  // namespace

std::expected<std::unique_ptr<CurlTransfer>, TransportError> CurlTransfer::create(
    HttpRequest request, const TraceSink* trace) {
  if (auto checked = check_request(request); !checked) return std::unexpected(checked.error());
  return std::unique_ptr<CurlTransfer>(new CurlTransfer(std::move(request), trace));
}

bool CurlTransfer::attach(CurlEasy easy) {
  easy_ = std::move(easy);
  return configure();
}

bool CurlTransfer::configure() {
  CURL* h = easy_.get();
  if (h == nullptr) return false;
  bool ok = curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PRIVATE, this) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text_) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::on_body) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, this) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::on_header) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERDATA, this) == CURLE_OK;
  if (!ok || !trust_bundle_alone(h) || !set_method() || !set_headers()) return false;
  if (trace_ != nullptr && *trace_) set_trace();
  return true;
}

bool CurlTransfer::set_method() {
  CURL* h = easy_.get();
  switch (request_.method) {
    case Method::Get:
      return curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    case Method::Post: {
      const std::string& body = request_.body ? *request_.body : (request_.body.emplace());
      return curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(body.size())) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    }
    case Method::Delete:
      return curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELETE") == CURLE_OK;
  }
  return false;
}

bool CurlTransfer::set_headers() {
  auto append = [this](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers_.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)headers_.release();
    headers_.reset(grown);
    return true;
  };
  for (const auto& header : request_.headers) {
    if (!append(header.name + ": " + header.value)) return false;
    if (header.sensitive) secrets_.push_back(header.value);
  }
  // libcurl would hold back a larger body for a 100-continue answer the service never needs.
  if (request_.method == Method::Post && !append("Expect:")) return false;
  return curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get()) == CURLE_OK;
}

void CurlTransfer::set_trace() {
  curl_easy_setopt(easy_.get(), CURLOPT_DEBUGFUNCTION, &CurlTransfer::on_trace);
  curl_easy_setopt(easy_.get(), CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy_.get(), CURLOPT_VERBOSE, 1L);
}

std::size_t CurlTransfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  transfer->body_.append(data, size * count);
  return size * count;
}

std::size_t CurlTransfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
  static_cast<CurlTransfer*>(self)->note_header_line(std::string_view(data, size * count));
  return size * count;
}

void CurlTransfer::note_header_line(std::string_view line) {
  if (is_status_line(line)) {
    // A new response starts: an interim one, a redirect's target, or the first.
    final_head_ = false;
    head_has_location_ = false;
    body_.clear();
    return;
  }
  if (is_location_line(line)) head_has_location_ = true;
  if (line != "\r\n" && line != "\n") return;
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  bool followed = status >= 300 && status < 400 && head_has_location_;
  final_head_ = status >= 200 && !followed;
}

int CurlTransfer::on_trace(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  (*transfer->trace_)(redact_trace(std::string_view(data, size), transfer->secrets_));
  return 0;
}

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
  if (code != CURLE_OK && !final_head_) return std::unexpected(error_for(code, kind_of(code)));
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response;
  response.status = static_cast<std::uint16_t>(status);
  response.content_type = first_content_type(easy_.get());
  response.body = std::move(body_);
  if (code != CURLE_OK) response.body_error = error_for(code, TransportErrorKind::Body);
  return response;
}

}  // namespace qcli::client::http
