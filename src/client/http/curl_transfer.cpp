#include "client/http/curl_transfer.h"

#include <sys/socket.h>

#include <cctype>
#include <string>
#include <utility>

#include "base/close_on_exec.h"
#include "base/try.h"
#include "client/http/request_checks.h"
#include "client/http/trace_redaction.h"

namespace qcli::client::http {
namespace {

// libcurl follows at most this many redirects, like common HTTP clients' default policy.
constexpr long kMaxRedirects = 10;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool is_status_line(std::string_view line) {
  return line.starts_with("HTTP/");
}

bool is_location_line(std::string_view line) {
  return starts_with_ignoring_case(line, "location:");
}

}  // namespace

std::expected<std::unique_ptr<CurlTransfer>, TransportError> CurlTransfer::create(
    HttpRequest request, const TraceSink* trace) {
  QCLI_TRY(check_request(request));
  return std::unique_ptr<CurlTransfer>(new CurlTransfer(std::move(request), trace));
}

bool CurlTransfer::attach(CurlEasy easy, TrustStore& trust) {
  easy_ = std::move(easy);
  return configure(trust);
}

bool CurlTransfer::configure(TrustStore& trust) {
  CURL* h = easy_.get();
  if (h == nullptr) return false;
  bool ok = curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PRIVATE, this) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text_) == CURLE_OK;
  if (!ok || !set_redirect_policy() || !set_callbacks() || !trust.apply(h) || !set_method() ||
      !set_headers()) {
    return false;
  }
  if (https_only_ && !share_connections()) {
    return false;
  }
  if (trace_ != nullptr && *trace_) set_trace();
  return true;
}

// Redirects are followed, but never from https down to plain http. libcurl keeps the
// Authorization header (a custom header of ours) from any other origin than the first: another
// host, port or scheme.
bool CurlTransfer::set_redirect_policy() {
  CURL* h = easy_.get();
  https_only_ = starts_with_ignoring_case(request_.url, "https:");
  return curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, https_only_ ? "https" : "http,https") ==
             CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L) == CURLE_OK;
}

// Over HTTPS the service may speak HTTP/2, and then requests sent together share its connections:
// a request waits for a connection being opened to learn whether it can ride along, rather than
// opening one of its own. Against HTTP/1.1 it opens its own once the first handshake is done. A
// libcurl without HTTP/2 speaks HTTP/1.1 alone.
bool CurlTransfer::share_connections() {
  CURL* h = easy_.get();
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  return curl_easy_setopt(h, CURLOPT_PIPEWAIT, 1L) == CURLE_OK;
}

bool CurlTransfer::set_callbacks() {
  CURL* h = easy_.get();
  return curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::on_body) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_WRITEDATA, this) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::on_header) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_HEADERDATA, this) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &CurlTransfer::on_open_socket) ==
             CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this) == CURLE_OK;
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
  secrets_.insert(secrets_.end(), request_.secrets.begin(), request_.secrets.end());
  // libcurl would hold back a larger body for a 100-continue answer the service never needs.
  if (request_.method == Method::Post && !append("Expect:")) return false;
  return curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get()) == CURLE_OK;
}

void CurlTransfer::set_trace() {
  curl_easy_setopt(easy_.get(), CURLOPT_DEBUGFUNCTION, &CurlTransfer::on_trace);
  curl_easy_setopt(easy_.get(), CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy_.get(), CURLOPT_VERBOSE, 1L);
}

std::size_t CurlTransfer::on_body(char* data, std::size_t size, std::size_t count,
                                  void* self) noexcept {
  auto* transfer = static_cast<CurlTransfer*>(self);
  try {
    if (!transfer->take_body(std::string_view(data, size * count))) return CURL_WRITEFUNC_ERROR;
  } catch (...) {
    transfer->failure_.record_current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
  return size * count;
}

bool CurlTransfer::take_body(std::string_view chunk) {
  if (failure_) return false;
  if (body_.size() == 0 && !within_declared_limit()) return false;
  if (chunk.size() > kMaxBodyBytes - body_.size()) {
    failure_.record_body_too_large();
    return false;
  }
  body_.append(chunk);
  return true;
}

// At the first bytes of the final body: a declared length past the limit is refused before
// anything is kept, and a declared length within it is room made at once, so the body never
// needs a larger copy of itself while it grows.
bool CurlTransfer::within_declared_limit() {
  curl_off_t declared = -1;
  if (!final_head_ ||
      curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK ||
      declared <= 0) {
    return true;
  }
  if (static_cast<std::uint64_t>(declared) > kMaxBodyBytes) {
    failure_.record_body_too_large();
    return false;
  }
  body_.expect(static_cast<std::size_t>(declared));
  return true;
}

std::size_t CurlTransfer::on_header(char* data, std::size_t size, std::size_t count,
                                    void* self) noexcept {
  auto* transfer = static_cast<CurlTransfer*>(self);
  try {
    if (transfer->failure_) return CURL_WRITEFUNC_ERROR;
    transfer->note_header_line(std::string_view(data, size * count));
  } catch (...) {
    transfer->failure_.record_current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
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

// A failing trace sink ends the transfer at its next header or body callback, or at its end.
int CurlTransfer::on_trace(CURL*, curl_infotype type, char* data, std::size_t size,
                           void* self) noexcept {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  try {
    (*transfer->trace_)(redact_trace(std::string_view(data, size), transfer->secrets_));
  } catch (...) {
    transfer->failure_.record_current_exception();
  }
  return 0;
}

// Opens the socket libcurl asks for, as libcurl would, but not inherited by child processes, and
// keeps the system's reason when it refuses one.
curl_socket_t CurlTransfer::on_open_socket(void* self, curlsocktype,
                                           curl_sockaddr* address) noexcept {
  auto* transfer = static_cast<CurlTransfer*>(self);
  int fd = base::socket_close_on_exec(address->family, address->socktype, address->protocol);
  transfer->refused_socket_errno_ = fd < 0 ? errno : 0;
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

}  // namespace qcli::client::http
