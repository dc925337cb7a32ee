#pragma once
// A raw TCP server on the loopback of the test's own that accepts one connection, says what it was
// told to (an SSH banner, or nothing), reads what the client sends and never answers. It holds the
// connection until the client closes it, or until it gives up itself after `hold` (a bound on the
// test's run, not a measure of it); `client_closed` then tells which came first.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace qcli::testing {

class StallingServer {
 public:
  explicit StallingServer(std::string greeting,
                          std::chrono::seconds hold = std::chrono::seconds(60))
      : greeting_(std::move(greeting)), hold_(hold) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StallingServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;

  int port() const { return port_; }
  // Waits for the connection to end; whether the client ended it (rather than the server's hold).
  bool client_closed() {
    while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return client_closed_;
  }
  bool accepted() const { return accepted_; }

 private:
  // Polls in short steps so that the destructor is never kept waiting.
  bool readable(int fd, std::chrono::steady_clock::time_point until) {
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 50) > 0) return true;
    }
    return false;
  }

  void serve() {
    const auto until = std::chrono::steady_clock::now() + hold_;
    if (readable(listener_, until)) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      accepted_ = connection >= 0;
      if (connection >= 0) {
        ::send(connection, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
        char buffer[4096];
        while (readable(connection, until)) {
          if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
            client_closed_ = true;
            break;
          }
        }
        ::close(connection);
      }
    }
    done_ = true;
  }

  std::string greeting_;
  std::chrono::seconds hold_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> done_ = false;
  std::atomic<bool> accepted_ = false;
  std::atomic<bool> client_closed_ = false;
  std::thread thread_;
};

}  // namespace qcli::testing
