/*
 * Runs one io_context on its own thread. The constructor binds a free port and starts an accept
 * loop, and each accepted socket gets a serve coroutine that repeats read_request, record and a
 * write until the connection ends. The test thread and the server thread share the script, the
 * recorded requests and the counters under mutex_. changed_ wakes the wait_for_ calls whenever a
 * request is recorded or a connection ends. An answer must be queued with respond before its
 * request arrives, since record takes the front of the script at once. Shutdown is posted to the
 * server thread, the only one that touches open_.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client's tests. It records every request it reads
// (connection, request line, headers in order, body) and answers each with the next scripted raw
// response, byte for byte, so tests can send exactly the heads and bodies they need. Connections
// are kept alive until the client closes them, or closed after a response that says so.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace qcli::test {

namespace asio = boost::asio;

struct RecordedRequest {
  std::size_t connection = 0;  // index of the TCP connection, in accept order
  std::string request_line;    // e.g. "GET /v2/projects HTTP/1.1"
  // Each header is split at its first colon, with leading spaces dropped from the value; order,
  // case and repeats are kept.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of header `name`, compared without case.
  std::optional<std::string> header(std::string_view name) const {
    // A linear scan, so a repeated header yields its earliest value.
    for (const auto& [n, v] : headers) {
      if (std::ranges::equal(n, name, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        return v;
      }
    }
    return std::nullopt;
  }
  // Names are lowercased and sorted with repeats kept, so a test can compare the names sent
  // whatever their order or case.
  std::vector<std::string> header_names_lowered() const {
    std::vector<std::string> names;
    for (const auto& [n, v] : headers) {
      std::string lowered = n;
      for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.push_back(lowered);
    }
    std::ranges::sort(names);
    return names;
  }
};

// A whole response with Content-Length; no Content-Type header when `content_type` is empty.
inline std::string http_response(int status, std::string_view content_type, std::string_view body) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
  if (!content_type.empty()) out.append("Content-Type: ").append(content_type).append("\r\n");
  // A body of "{}" gives "Content-Length: 2". With no Connection header, serve keeps the
  // connection open after this answer.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

class RecordingServer {
 public:
  // A scripted answer that never comes: the server reads until the client closes the connection.
  static constexpr std::string_view kHold = "<hold>";
  // A scripted answer of nothing at all: the server closes the connection at once.
  static constexpr std::string_view kClose = "<close>";

  // Port 0 lets the system pick a free port, which is read back before the thread starts. The
  // accept loop is spawned first so that run has work and does not return at once.
  RecordingServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }

  ~RecordingServer() {
    // Closing makes pending accepts and reads fail, so each coroutine leaves its loop. It is
    // posted because open_ and the acceptor belong to the server thread.
    asio::post(io_, [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      for (auto* socket : open_) socket->close(ignored);
      io_.stop();
    });
    thread_.join();
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Answers form one queue across all connections: the n-th request read gets the n-th answer.
  void respond(std::string raw) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(raw));
  }
  void respond(int status, std::string_view content_type, std::string_view body) {
    respond(http_response(status, content_type, body));
  }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  std::size_t closed_connections() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

  // Waits (at most a generous safety limit) until `n` requests have been recorded.
  bool wait_for_requests(std::size_t n) {
    std::unique_lock lock(mutex_);
    // Returns false after 20 seconds, so a test fails instead of hanging.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= n; });
  }
  bool wait_for_closed(std::size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return closed_ >= n; });
  }

 private:
  using Socket = asio::ip::tcp::socket;

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
      if (ec) co_return;
      std::size_t index;
      {
        std::lock_guard lock(mutex_);
        index = connections_++;
      }
      asio::co_spawn(io_, serve(std::move(socket), index), asio::detached);
    }
  }

  asio::awaitable<void> serve(Socket socket, std::size_t index) {
    // Points at this coroutine's own socket and is erased before the frame ends, so the destructor
    // can close sockets still being served.
    open_.push_back(&socket);
    // Kept across requests, so bytes read past one request start the next.
    std::string buffer;
    for (;;) {
      auto request = co_await read_request(socket, buffer, index);
      if (!request) break;
      std::string answer = record(std::move(*request));
      if (answer == kHold) {
        // Reads and drops single bytes until a read fails, when either side closes, without ever
        // answering.
        char byte;
        while (!std::get<0>(co_await socket.async_read_some(asio::buffer(&byte, 1),
                                                            asio::as_tuple(asio::use_awaitable)))) {
        }
        break;
      }
      if (answer == kClose) break;
      auto [ec, n] = co_await asio::async_write(socket, asio::buffer(answer),
                                                asio::as_tuple(asio::use_awaitable));
      // Only this exact header spelling and spacing closes the connection after the write.
      if (ec || answer.find("\r\nConnection: close\r\n") != std::string::npos) break;
    }
    std::erase(open_, &socket);
    std::lock_guard lock(mutex_);
    // Counted on every exit, including hold, close and failed reads.
    ++closed_;
    changed_.notify_all();
  }

  asio::awaitable<std::optional<RecordedRequest>> read_request(Socket& socket, std::string& buffer,
                                                               std::size_t index) {
    auto [ec, head_size] = co_await asio::async_read_until(
        socket, asio::dynamic_buffer(buffer), "\r\n\r\n", asio::as_tuple(asio::use_awaitable));
    if (ec) co_return std::nullopt;
    RecordedRequest request = parse_head(std::string_view(buffer).substr(0, head_size));
    request.connection = index;
    buffer.erase(0, head_size);
    std::size_t length = 0;
    if (auto value = request.header("Content-Length")) length = std::stoul(*value);
    // Only the missing bytes are read: a length of 10 with 4 bytes already buffered reads exactly
    // 6 more.
    if (buffer.size() < length) {
      auto [ec2, n] = co_await asio::async_read(socket, asio::dynamic_buffer(buffer),
                                                asio::transfer_exactly(length - buffer.size()),
                                                asio::as_tuple(asio::use_awaitable));
      if (ec2) co_return std::nullopt;
    }
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);
    co_return request;
  }

  static RecordedRequest parse_head(std::string_view head) {
    RecordedRequest request;
    bool first = true;
    while (!head.empty()) {
      auto end = head.find("\r\n");
      std::string_view line = head.substr(0, end);
      head.remove_prefix(end == std::string_view::npos ? head.size() : end + 2);
      if (line.empty()) break;
      if (first) {
        request.request_line = std::string(line);
        first = false;
        continue;
      }
      auto colon = line.find(':');
      // With no colon, npos + 1 wraps to 0, so the name and the value are both the whole line.
      // Only spaces are stripped, not tabs, and only at the front of the value.
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return request;
  }

  std::string record(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    changed_.notify_all();
    // An empty script gives status 599, so a missing respond shows as an odd status instead of a
    // stall.
    if (script_.empty()) return http_response(599, "text/plain", "no scripted response");
    std::string answer = std::move(script_.front());
    script_.pop_front();
    return answer;
  }

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::thread thread_;
  std::vector<Socket*> open_;  // server thread only

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> script_;
  std::vector<RecordedRequest> requests_;
  std::size_t connections_ = 0;
  std::size_t closed_ = 0;
};

// A port on 127.0.0.1 with nothing listening on it.
inline unsigned short unused_local_port() {
  asio::io_context io;
  // The probe closes when the function returns, so nothing listens on the port afterwards.
  asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

}  // namespace qcli::test
