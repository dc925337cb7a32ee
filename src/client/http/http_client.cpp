#include "client/http/http_client.h"

#include "base/try.h"

#include <chrono>
#include <utility>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

namespace qcli::client::http {

namespace asio = boost::asio;
using boost::system::error_code;

struct HttpClient::SocketWatch {
  SocketWatch(const asio::any_io_executor& executor, curl_socket_t socket)
      : descriptor(executor), fd(socket) {}
  asio::posix::stream_descriptor descriptor;
  curl_socket_t fd;
  int wanted = 0;  // CURL_POLL_IN and CURL_POLL_OUT bits
  bool reading = false;
  bool writing = false;
  bool removed = false;
};

// One request in flight. The awaiting coroutine receives the outcome through `outcome`, which
// holds the coroutine's handler inside Asio, so a context shut down with requests pending frees
// their coroutines.
struct HttpClient::Pending {
  using Channel = asio::experimental::channel<void(error_code, Result)>;
  Pending(std::unique_ptr<CurlTransfer> t, const asio::any_io_executor& executor)
      : transfer(std::move(t)), outcome(executor, 1) {}
  std::unique_ptr<CurlTransfer> transfer;
  Channel outcome;
  bool finished = false;
};

namespace {

constexpr long kIdleConnections = 256;
// Requests in flight at once, whatever the protocol, so that a service sees the same load from a
// fan-out over HTTP/1.1 and over HTTP/2; the transfers past it wait inside libcurl, while the
// command still sees all of them in flight. Over HTTP/1.1 each takes a connection of its own, and
// the cap also keeps a fan-out over a thousand projects within the common limit of 1,024
// descriptors.
constexpr long kInFlight = 256;
constexpr long kOpenConnections = kInFlight;
// Over HTTP/2, connections to one host once the service has answered so: this libcurl lets a
// request that finds every connection full open a connection of its own instead of waiting for a
// stream (a fan-out over 500 projects opened 256 connections). Two connections of 128 streams
// (nginx's default limit; libcurl's own is 100) keep within the requests' cap: `k8s list` over 500
// projects through nginx took 0.90-0.97x its time over plain HTTP, against 3.1x with 8 connections
// of up to 1000 streams, whose requests overflowed the accept queue of the service behind nginx.
constexpr long kMultiplexedHostConnections = 2;
constexpr long kStreamsPerConnection = kInFlight / kMultiplexedHostConnections;
// Easy handles kept for reuse: a reset handle starts its next request faster than a new one.
constexpr std::size_t kIdleHandles = 64;
// How many timeouts libcurl may ask to be run "now" in a row before we let the loop's other work
// in, through the timer.
constexpr int kInlineTimeouts = 8;

std::once_flag curl_initialised;
CURLcode curl_init_result = CURLE_OK;

}  // namespace

std::expected<std::shared_ptr<HttpClient>, TransportError> HttpClient::create(TraceSink trace) {
  std::call_once(curl_initialised,
                 [] { curl_init_result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (curl_init_result != CURLE_OK) {
    return std::unexpected(
        TransportError{TransportErrorKind::Builder, "", curl_easy_strerror(curl_init_result)});
  }
  CurlMulti multi(curl_multi_init());
  if (!multi) {
    return std::unexpected(
        TransportError{TransportErrorKind::Builder, "", "libcurl multi handle unavailable"});
  }
  std::shared_ptr<HttpClient> client(new HttpClient(std::move(multi), std::move(trace)));
  CURLM* m = client->multi_.get();
  curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, &HttpClient::socket_callback);
  curl_multi_setopt(m, CURLMOPT_SOCKETDATA, client.get());
  curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, &HttpClient::timer_callback);
  curl_multi_setopt(m, CURLMOPT_TIMERDATA, client.get());
  // libcurl otherwise sizes its idle pool by the transfers running at the moment, closing
  // connections that the next wave of a fan-out would reuse.
  curl_multi_setopt(m, CURLMOPT_MAXCONNECTS, kIdleConnections);
  curl_multi_setopt(m, CURLMOPT_MAX_TOTAL_CONNECTIONS, kOpenConnections);
  curl_multi_setopt(m, CURLMOPT_MAX_CONCURRENT_STREAMS, kStreamsPerConnection);
  return client;
}

HttpClient::HttpClient(CurlMulti multi, TraceSink trace)
    : multi_(std::move(multi)), trace_(std::move(trace)) {}

HttpClient::~HttpClient() {
  // No handler can hold the client now, so the multi handle is ours alone.
  for (auto& [easy, pending] : transfers_) {
    curl_multi_remove_handle(multi_.get(), easy);
    pending->finished = true;
  }
  transfers_.clear();
  idle_handles_.clear();
  multi_.reset();  // closes the pooled connections, still reporting their sockets
  for (auto& [fd, watch] : sockets_) {
    watch->removed = true;
    watch->descriptor.release();  // libcurl owns and has closed the socket itself
  }
  sockets_.clear();
}

void HttpClient::bind(const asio::any_io_executor& executor) {
  if (executor_) return;
  executor_.emplace(executor);
  // A ready socket is handled by the thread that saw it ready, not queued behind other work.
  ready_socket_executor_.emplace(
      asio::prefer(executor, asio::execution::relationship.continuation));
  timer_.emplace(executor);
}

asio::awaitable<HttpClient::Result> HttpClient::perform(std::shared_ptr<HttpClient> self,
                                                        HttpRequest request) {
  auto executor = co_await asio::this_coro::executor;
  self->bind(executor);
  const TraceSink* trace = self->trace_ ? &self->trace_ : nullptr;
  auto transfer = CurlTransfer::create(std::move(request), trace);
  QCLI_CO_TRY(transfer);
  std::string url = (*transfer)->url();
  auto pending = std::make_shared<Pending>(std::move(*transfer), executor);
  // Started at once instead of queued behind a poll of the reactor.
  self->add(pending);
  // The outcome resumes this coroutine as a continuation: the client's thread runs it next
  // instead of waking another thread for it.
  auto resume = asio::prefer(executor, asio::execution::relationship.continuation);
  auto [ec, result] = co_await pending->outcome.async_receive(
      asio::bind_executor(resume, asio::as_tuple(asio::use_awaitable)));
  if (!ec) co_return std::move(result);
  // The caller stopped waiting: the transfer is aborted and its connection closed before the
  // caller resumes, so a join that cancelled it returns with nothing left running.
  self->abort(pending);
  co_return std::unexpected(
      TransportError{TransportErrorKind::Cancelled, std::move(url), "the request was cancelled"});
}

void HttpClient::add(const std::shared_ptr<Pending>& pending) {
  if (pending->finished) return;
  auto fail = [&](TransportErrorKind kind, std::string cause) {
    pending->finished = true;
    recycle(*pending->transfer);
    pending->outcome.try_send(
        error_code{},
        Result(std::unexpect, TransportError{kind, pending->transfer->url(), std::move(cause)}));
  };
  if (!pending->transfer->attach(take_handle(), trust_)) {
    return fail(TransportErrorKind::Builder, "the request could not be prepared");
  }
  CURL* easy = pending->transfer->easy();
  if (CURLMcode rc = curl_multi_add_handle(multi_.get(), easy)) {
    return fail(TransportErrorKind::Request, curl_multi_strerror(rc));
  }
  transfers_.emplace(easy, pending);
  settle();
}

void HttpClient::abort(const std::shared_ptr<Pending>& pending) {
  if (pending->finished) return;
  pending->finished = true;
  CURL* easy = pending->transfer->easy();
  if (transfers_.erase(easy) > 0) {
    // Half a response on the connection: it is closed, never handed to the next request.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_multi_remove_handle(multi_.get(), easy);
    recycle(*pending->transfer);
  }
  pending->transfer.reset();
  settle();
}

void HttpClient::drain_finished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
    if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
  }
  if (!callback_failed_) return;
  // A socket callback that failed left its transfer unwatched: end it now with its error.
  callback_failed_ = false;
  std::vector<CURL*> failed;
  for (auto& [easy, pending] : transfers_) {
    if (pending->transfer->failed_in_callback()) failed.push_back(easy);
  }
  for (CURL* easy : failed) finish(easy, CURLE_ABORTED_BY_CALLBACK);
}

void HttpClient::finish(CURL* easy, CURLcode code) {
  auto found = transfers_.find(easy);
  if (found == transfers_.end()) return;
  auto pending = std::move(found->second);
  transfers_.erase(found);
  curl_multi_remove_handle(multi_.get(), easy);
  note_multiplexing(easy);
  pending->finished = true;
  pending->outcome.try_send(error_code{}, pending->transfer->finish(code));
  recycle(*pending->transfer);
  pending->transfer.reset();
}

// An HTTP/1.1 service keeps one connection for each request in flight, up to the open connections'
// cap; an HTTP/2 one shares a few among them all.
void HttpClient::note_multiplexing(CURL* easy) {
  if (multiplexing_) return;
  long version = 0;
  if (curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version) != CURLE_OK ||
      version != CURL_HTTP_VERSION_2_0) {
    return;
  }
  multiplexing_ = true;
  curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMultiplexedHostConnections);
}

CurlEasy HttpClient::take_handle() {
  if (idle_handles_.empty()) return CurlEasy(curl_easy_init());
  CurlEasy handle = std::move(idle_handles_.back());
  idle_handles_.pop_back();
  return handle;
}

void HttpClient::recycle(CurlTransfer& transfer) {
  CurlEasy handle = transfer.detach();
  if (!handle || idle_handles_.size() >= kIdleHandles) return;
  curl_easy_reset(handle.get());
  idle_handles_.push_back(std::move(handle));
}

void HttpClient::act_on_socket(curl_socket_t fd, int events) {
  int running = 0;
  curl_multi_socket_action(multi_.get(), fd, events, &running);
  settle();
}

// Hands finished transfers back and runs the timeouts libcurl asked for "now" (a request just
// added, a reused connection ready) without a round through the timer, which would cost a
// thread wake-up and two timer system calls for every request.
void HttpClient::settle() {
  for (int round = 0;; ++round) {
    drain_finished();
    if (!due_now_) return;
    due_now_ = false;
    if (round == kInlineTimeouts) {
      schedule_timeout(0);
      return;
    }
    int running = 0;
    curl_multi_socket_action(multi_.get(), CURL_SOCKET_TIMEOUT, 0, &running);
  }
}

void HttpClient::on_timeout() {
  act_on_socket(CURL_SOCKET_TIMEOUT, 0);
}

void HttpClient::schedule_timeout(long timeout_ms) {
  timer_->cancel();
  if (timeout_ms < 0) return;
  // libcurl must not be re-entered from its own callback, so even a zero timeout left over from
  // settle() goes through the timer.
  timer_->expires_after(std::chrono::milliseconds(timeout_ms));
  timer_->async_wait([weak = weak_from_this()](error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->on_timeout();
  });
}

void HttpClient::watch_socket(curl_socket_t fd, int what) {
  auto& watch = sockets_[fd];
  if (!watch) {
    auto fresh = std::make_shared<SocketWatch>(*executor_, fd);
    error_code ec;
    fresh->descriptor.assign(fd, ec);
    if (ec) {
      sockets_.erase(fd);
      throw boost::system::system_error(ec, "watching a socket");
    }
    watch = std::move(fresh);
  }
  watch->wanted = what;
  auto current = watch;  // `watch` refers into the map, which arm() may not outlive
  if (what & CURL_POLL_IN) arm(current, true);
  if (what & CURL_POLL_OUT) arm(current, false);
}

void HttpClient::forget_socket(curl_socket_t fd) {
  auto found = sockets_.find(fd);
  if (found == sockets_.end()) return;
  auto watch = std::move(found->second);
  sockets_.erase(found);
  watch->removed = true;
  watch->wanted = 0;
  watch->descriptor.release();  // aborts the waits; the socket stays libcurl's
}

void HttpClient::arm(const std::shared_ptr<SocketWatch>& watch, bool read) {
  bool& busy = read ? watch->reading : watch->writing;
  if (busy) return;
  busy = true;
  auto wait =
      read ? asio::posix::stream_descriptor::wait_read : asio::posix::stream_descriptor::wait_write;
  watch->descriptor.async_wait(
      wait, asio::bind_executor(*ready_socket_executor_, [weak = weak_from_this(), watch,
                                                          read](error_code ec) {
        (read ? watch->reading : watch->writing) = false;
        auto self = weak.lock();
        if (!self || watch->removed || ec == asio::error::operation_aborted) return;
        const int flag = read ? CURL_POLL_IN : CURL_POLL_OUT;
        if (!(watch->wanted & flag)) return;
        const int events = ec ? CURL_CSELECT_ERR : (read ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
        self->act_on_socket(watch->fd, events);
        if (!ec && !watch->removed && (watch->wanted & flag)) self->arm(watch, read);
      }));
}

// A failure here ends the transfer the socket serves, with its error; only a socket of no transfer
// of ours makes libcurl fail every transfer.
int HttpClient::socket_callback(CURL* easy, curl_socket_t fd, int what, void* self,
                                void*) noexcept {
  auto* client = static_cast<HttpClient*>(self);
  try {
    if (what == CURL_POLL_REMOVE) {
      client->forget_socket(fd);
      return 0;
    }
    client->watch_socket(fd, what);
    return 0;
  } catch (...) {
    void* transfer = nullptr;
    if (easy == nullptr || curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer) != CURLE_OK ||
        transfer == nullptr) {
      return -1;
    }
    static_cast<CurlTransfer*>(transfer)->record_callback_exception();
    client->callback_failed_ = true;
    return 0;
  }
}

// A timer that cannot be set leaves libcurl no way on: it then fails every transfer.
int HttpClient::timer_callback(CURLM*, long timeout_ms, void* self) noexcept {
  auto* client = static_cast<HttpClient*>(self);
  try {
    if (!client->timer_) return 0;
    if (timeout_ms == 0) {
      // Run by settle() once libcurl has returned.
      client->timer_->cancel();
      client->due_now_ = true;
      return 0;
    }
    client->schedule_timeout(timeout_ms);
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace qcli::client::http
