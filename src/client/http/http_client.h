#pragma once
// The HTTP client of one command: one libcurl multi handle driven by Boost.Asio. Every socket and
// timer libcurl asks for is watched on the event loop, so concurrent requests share the connection
// pool and sequential ones reuse a kept-alive connection. A request awaited in a coroutine can be
// cancelled through the awaiting operation's cancellation slot; its transfer is then removed and
// its connection closed before the coroutine resumes.
//
// The client binds to the executor of the first coroutine that sends through it. It is used from
// the loop thread alone (the one thread that runs the runtime's coroutines), so it takes no locks.

#include <expected>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "client/errors/transport_error.h"
#include "client/http/curl_handles.h"
#include "client/http/curl_transfer.h"
#include "client/http/http_request.h"
#include "client/http/http_response.h"
#include "client/http/trust_store.h"

namespace qcli::client::http {

class HttpClient : public std::enable_shared_from_this<HttpClient> {
 public:
  using Result = std::expected<HttpResponse, TransportError>;

  // Fails only when libcurl cannot be initialised. A set `trace` receives libcurl's verbose
  // trace with every credential masked.
  static std::expected<std::shared_ptr<HttpClient>, TransportError> create(TraceSink trace = {});

  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Sends `request` and waits for the whole response. Fails with a Builder error, nothing sent,
  // when the request does not pass its checks. The returned task keeps the client alive.
  boost::asio::awaitable<Result> send(HttpRequest request) {
    return perform(shared_from_this(), std::move(request));
  }

 private:
  struct SocketWatch;
  struct Pending;

  HttpClient(CurlMulti multi, TraceSink trace);
  static boost::asio::awaitable<Result> perform(std::shared_ptr<HttpClient> self,
                                                HttpRequest request);
  void bind(const boost::asio::any_io_executor& executor);

  // Everything below runs on the loop thread.
  void add(const std::shared_ptr<Pending>& pending);
  void abort(const std::shared_ptr<Pending>& pending);
  void drain_finished();
  void finish(CURL* easy, CURLcode code);  // hands the transfer's outcome to its awaiter
  void note_multiplexing(CURL* easy);      // caps the connections once HTTP/2 answers
  CurlEasy take_handle();
  void recycle(CurlTransfer& transfer);  // after libcurl has let go of its handle
  void act_on_socket(curl_socket_t fd, int events);
  void settle();
  void on_timeout();
  void schedule_timeout(long timeout_ms);
  void watch_socket(curl_socket_t fd, int what);  // throws when the socket cannot be watched
  void forget_socket(curl_socket_t fd);
  void arm(const std::shared_ptr<SocketWatch>& watch, bool read);

  // libcurl's callbacks: none lets an exception out.
  static int socket_callback(CURL* easy, curl_socket_t fd, int what, void* self, void*) noexcept;
  static int timer_callback(CURLM*, long timeout_ms, void* self) noexcept;

  TrustStore trust_;  // before the multi handle: its connections call back into the store
  CurlMulti multi_;
  TraceSink trace_;
  std::optional<boost::asio::any_io_executor> executor_;
  std::optional<boost::asio::any_io_executor> ready_socket_executor_;  // runs them as continuations
  std::optional<boost::asio::steady_timer> timer_;
  std::unordered_map<curl_socket_t, std::shared_ptr<SocketWatch>> sockets_;
  std::unordered_map<CURL*, std::shared_ptr<Pending>> transfers_;
  std::vector<CurlEasy> idle_handles_;
  bool due_now_ = false;          // libcurl asked for its timeout handling at once
  bool callback_failed_ = false;  // a socket callback marked its transfer failed
  bool multiplexing_ = false;     // a response came over HTTP/2
};

}  // namespace qcli::client::http
