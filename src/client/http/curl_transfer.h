#pragma once
// One request as a libcurl easy handle: the options that make it, the buffers its callbacks fill,
// and the turning of libcurl's result into a response or a transport error.

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "client/errors/transport_error.h"
#include "client/http/curl_handles.h"
#include "client/http/http_request.h"
#include "client/http/http_response.h"

namespace qcli::client::http {

// Receives libcurl's verbose trace, already redacted.
using TraceSink = std::function<void(std::string_view)>;

class CurlTransfer {
 public:
  // Checks the request; nothing is sent yet. `trace` may be null; when set it must outlive the
  // transfer.
  static std::expected<std::unique_ptr<CurlTransfer>, TransportError> create(
      HttpRequest request, const TraceSink* trace);

  // Takes a fresh or reset easy handle and sets the request on it; false when libcurl refuses
  // an option.
  bool attach(CurlEasy easy);
  // Gives the handle back once libcurl is done with it, so that it can serve another request.
  CurlEasy detach() { return std::move(easy_); }

  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* easy() const { return easy_.get(); }
  const std::string& url() const { return request_.url; }

  // The outcome once libcurl reports the transfer done with `code`.
  std::expected<HttpResponse, TransportError> finish(CURLcode code);

 private:
  CurlTransfer(HttpRequest request, const TraceSink* trace)
      : request_(std::move(request)), trace_(trace) {}
  bool configure();
  bool set_method();
  bool set_headers();
  void set_trace();
  TransportError error_for(CURLcode code, TransportErrorKind kind) const;

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static int on_trace(CURL*, curl_infotype type, char* data, std::size_t size, void* self);
  void note_header_line(std::string_view line);

  HttpRequest request_;
  const TraceSink* trace_;
  std::vector<std::string> secrets_;
  CurlEasy easy_;
  CurlSlist headers_;
  std::string body_;
  bool head_has_location_ = false;
  bool final_head_ = false;  // the head of the response whose body is being read has arrived
  char error_text_[CURL_ERROR_SIZE] = {};
};

}  // namespace qcli::client::http
