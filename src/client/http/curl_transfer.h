#pragma once
// One request as a libcurl easy handle: the options that make it, the buffers its callbacks fill,
// and the turning of libcurl's result into a response or a transport error.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "client/errors/transport_error.h"
#include "client/http/body_buffer.h"
#include "client/http/callback_failure.h"
#include "client/http/curl_handles.h"
#include "client/http/http_request.h"
#include "client/http/http_response.h"
#include "client/http/trust_store.h"

namespace qcli::client::http {

// Receives libcurl's verbose trace, already redacted.
using TraceSink = std::function<void(std::string_view)>;

class CurlTransfer {
 public:
  // Checks the request; nothing is sent yet. `trace` may be null; when set it must outlive the
  // transfer.
  static std::expected<std::unique_ptr<CurlTransfer>, TransportError> create(
      HttpRequest request, const TraceSink* trace);

  // Takes a fresh or reset easy handle and sets the request on it, trusting `trust`; false when
  // libcurl refuses an option.
  bool attach(CurlEasy easy, TrustStore& trust);
  // Gives the handle back once libcurl is done with it, so that it can serve another request.
  CurlEasy detach() { return std::move(easy_); }

  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* easy() const { return easy_.get(); }
  const std::string& url() const { return request_.url; }

  // The outcome once libcurl reports the transfer done with `code`.
  std::expected<HttpResponse, TransportError> finish(CURLcode code);

  // For the client's own libcurl callbacks: a failure there that must end this transfer.
  void record_callback_exception() noexcept { failure_.record_current_exception(); }
  bool failed_in_callback() const noexcept { return static_cast<bool>(failure_); }

 private:
  CurlTransfer(HttpRequest request, const TraceSink* trace)
      : request_(std::move(request)), trace_(trace) {}
  bool configure(TrustStore& trust);
  bool set_method();
  bool set_headers();
  bool set_callbacks();
  bool set_redirect_policy();
  bool share_connections();
  void set_trace();
  std::optional<TransportError> failure(CURLcode code) const;
  std::optional<std::string> descriptor_refusal(CURLcode code) const;
  bool refused_redirect(CURLcode code) const;
  TransportError error_for(CURLcode code, TransportErrorKind kind) const;

  // libcurl's callbacks: none lets an exception out.
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) noexcept;
  static std::size_t on_header(char* data, std::size_t size, std::size_t count,
                               void* self) noexcept;
  static int on_trace(CURL*, curl_infotype type, char* data, std::size_t size, void* self) noexcept;
  static curl_socket_t on_open_socket(void* self, curlsocktype purpose,
                                      curl_sockaddr* address) noexcept;
  bool take_body(std::string_view chunk);
  bool within_declared_limit();
  void note_header_line(std::string_view line);

  HttpRequest request_;
  const TraceSink* trace_;
  std::vector<std::string> secrets_;
  CurlEasy easy_;
  CurlSlist headers_;
  BodyBuffer body_;
  bool head_has_location_ = false;
  bool final_head_ = false;  // the head of the response whose body is being read has arrived
  bool https_only_ = false;  // an https request follows redirects to https alone
  CallbackFailure failure_;
  int refused_socket_errno_ = 0;  // why the system last refused a socket to this transfer
  char error_text_[CURL_ERROR_SIZE] = {};
};

}  // namespace qcli::client::http
