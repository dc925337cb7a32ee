// The HTTP client against a real server on 127.0.0.1: what goes on the wire, connection reuse,
// cancellation of an awaited request, transport failures and the redacted trace.

#include "client/http/http_client.h"
#include "client/http/trust_store.h"

#include <netdb.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "descriptor_exhaustion.h"
#include "recording_server.h"
#include "run_awaitable.h"

namespace qcli::client::http {
namespace {

namespace asio = boost::asio;
using test::RecordingServer;
using test::run_awaitable;

// Each test gets a fresh io_context and a RecordingServer on 127.0.0.1. Requests sent through the
// helpers run to completion on io_ before the test checks what the server recorded.
class HttpClientTest : public ::testing::Test {
 protected:
  // If create fails, the test records a failure and gets nullptr instead of a client.
  std::shared_ptr<HttpClient> make_client(TraceSink trace = {}) {
    auto client = HttpClient::create(std::move(trace));
    EXPECT_TRUE(client.has_value());
    return client.value_or(nullptr);
  }
  // Drives client.send on io_ through run_awaitable and returns its Result.
  HttpClient::Result send(HttpClient& client, HttpRequest request) {
    return run_awaitable(io_, client.send(std::move(request)));
  }
  // Builds a GET to the server's base URL plus path, with the given headers and no body.
  HttpRequest get(std::string path, std::vector<HttpHeader> headers = {}) {
    return HttpRequest{Method::Get, server_.base_url() + path, std::move(headers), std::nullopt};
  }

  asio::io_context io_;
  RecordingServer server_;
};

TEST_F(HttpClientTest, SendsOnlyTheGivenHeadersWithAcceptAnyAndNoCompression) {
  auto client = make_client();
  server_.respond(200, "application/json", "[]");
  auto result = send(*client, get("/v2/projects?a=1", {{"User-Agent", "qcli/0.1.0", false},
                                                       {"Authorization", "Bearer tok", true}}));
  ASSERT_TRUE(result.has_value()) << result.error().cause;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->content_type, "application/json");
  EXPECT_EQ(result->body, "[]");
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.request_line, "GET /v2/projects?a=1 HTTP/1.1");
  EXPECT_EQ(r.header("User-Agent"), "qcli/0.1.0");
  EXPECT_EQ(r.header("Authorization"), "Bearer tok");
  EXPECT_EQ(r.header("Accept"), "*/*");
  EXPECT_EQ(r.header_names_lowered(),
            (std::vector<std::string>{"accept", "authorization", "host", "user-agent"}));
}

TEST_F(HttpClientTest, PostSendsTheBodyWithItsLengthAndNoExpectation) {
  auto client = make_client();
  server_.respond(200, "application/json", "{}");
  std::string body(4000, 'x');  // large enough that libcurl would otherwise ask to continue
  HttpRequest post{Method::Post,
                   server_.base_url() + "/v2/spot/bids",
                   {{"Content-Type", "application/json", false}},
                   body};
  ASSERT_TRUE(send(*client, std::move(post)).has_value());
  auto r = server_.requests().at(0);
  EXPECT_EQ(r.request_line, "POST /v2/spot/bids HTTP/1.1");
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  EXPECT_EQ(r.header("Content-Length"), "4000");
  // With no Expect header, the body goes out at once instead of after a 100-continue wait.
  EXPECT_EQ(r.header("Expect"), std::nullopt);
  EXPECT_EQ(r.body, body);
}

TEST_F(HttpClientTest, DeleteIsSentAsDeleteWithoutBody) {
  auto client = make_client();
  server_.respond(204, "", "");
  auto result =
      send(*client, HttpRequest{Method::Delete, server_.base_url() + "/v2/spot/bids/b1", {}, {}});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, 204);
  // An answer given an empty type here comes back as nullopt, unlike the explicit empty header in
  // EmptyContentTypeIsKeptAsAnEmptyValue.
  EXPECT_EQ(result->content_type, std::nullopt);
  auto r = server_.requests().at(0);
  EXPECT_EQ(r.request_line, "DELETE /v2/spot/bids/b1 HTTP/1.1");
  EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, SequentialRequestsReuseOneConnection) {
  auto client = make_client();
  // All 20 answers are queued before the first request, and the 20 sequential requests must share
  // one connection.
  for (int i = 0; i < 20; ++i) server_.respond(200, "application/json", "[]");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(send(*client, get("/v2/projects")).has_value());
  EXPECT_EQ(server_.requests().size(), 20u);
  EXPECT_EQ(server_.connections(), 1u);
}

// A host name goes through libcurl's resolver, which runs beside the transfer and reports back on a
// descriptor of its own; the client must watch that one too. The second request reuses the
// connection.
TEST_F(HttpClientTest, RequestsToANamedHostComplete) {
  if (::gethostbyname("localhost") == nullptr) GTEST_SKIP() << "localhost does not resolve here";
  auto client = make_client();
  server_.respond(200, "application/json", "[1]");
  server_.respond(200, "application/json", "[2]");
  std::string url = server_.base_url() + "/v2/projects";
  url.replace(url.find("127.0.0.1"), 9, "localhost");
  for (std::string expected : {"[1]", "[2]"}) {
    auto result = send(*client, HttpRequest{Method::Get, url, {}, {}});
    ASSERT_TRUE(result.has_value()) << result.error().cause;
    EXPECT_EQ(result->body, expected);
  }
  EXPECT_EQ(server_.connections(), 1u);
}

TEST_F(HttpClientTest, ConcurrentRequestsAllComplete) {
  using namespace asio::experimental::awaitable_operators;
  auto client = make_client();
  for (int i = 0; i < 3; ++i) server_.respond(200, "application/json", "\"same\"");
  // The three sends joined by && run concurrently on io_, and co_await yields their three results
  // as a tuple.
  auto both = run_awaitable(io_, [&]() -> asio::awaitable<bool> {
    auto [a, b, c] =
        co_await (client->send(get("/a")) && client->send(get("/b")) && client->send(get("/c")));
    // Only a's body is compared; for b and c the test checks just that each send succeeded.
    co_return a.has_value() && b.has_value() && c.has_value() && a->body == "\"same\"";
  }());
  EXPECT_TRUE(both);
  EXPECT_EQ(server_.requests().size(), 3u);
}

TEST_F(HttpClientTest, CancellingTheAwaitAbortsTheTransferAndClosesItsConnection) {
  auto client = make_client();
  // kHold keeps the request unanswered, so the transfer is still running when the cancel arrives.
  server_.respond(std::string(RecordingServer::kHold));
  asio::cancellation_signal cancel;
  std::optional<HttpClient::Result> outcome;
  // The completion handler is bound to the cancellation slot, so emitting the signal cancels the
  // awaited send. The handler stores the Result the send gives back.
  asio::co_spawn(io_, client->send(get("/v2/instances")),
                 asio::bind_cancellation_slot(
                     cancel.slot(), [&](std::exception_ptr, auto r) { outcome = std::move(r); }));
  std::thread loop([&] { io_.run(); });
  ASSERT_TRUE(server_.wait_for_requests(1));
  // The emit is posted onto io_ so the cancellation runs on the loop thread, and only after the
  // server already holds the request.
  asio::post(io_, [&] { cancel.emit(asio::cancellation_type::terminal); });
  loop.join();  // returns only when nothing of the transfer is left running
  ASSERT_TRUE(outcome.has_value());
  ASSERT_FALSE(outcome->has_value());
  EXPECT_EQ(outcome->error().kind, TransportErrorKind::Cancelled);
  // Cancellation must also close the connection the transfer used.
  EXPECT_TRUE(server_.wait_for_closed(1));
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectErrorNamingTheUrl) {
  auto client = make_client();
  // unused_local_port gives a port that nothing listens on. The cause is checked for onnect so
  // that both Connect and connect match.
  std::string url = "http://127.0.0.1:" + std::to_string(test::unused_local_port()) + "/v2/x";
  auto result = send(*client, HttpRequest{Method::Get, url, {}, {}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TransportErrorKind::Connect);
  EXPECT_EQ(result.error().url, url);
  EXPECT_NE(result.error().cause.find("onnect"), std::string::npos) << result.error().cause;
}

// A peer that answers a TLS hello with plain text: the handshake fails after libcurl has chosen
// the certificates it would trust, which its trace names: the hashed directory where the system
// has one, else the bundle, never both.
TEST_F(HttpClientTest, HttpsTrustsOneSystemStoreAndReportsAFailedHandshakeAsTls) {
  asio::io_context peer_io;
  // Port 0 lets the system choose a free port. The peer accepts one connection and writes a plain
  // HTTP answer where a TLS reply is due.
  asio::ip::tcp::acceptor acceptor(peer_io, {asio::ip::make_address("127.0.0.1"), 0});
  std::thread peer([&] {
    asio::ip::tcp::socket socket(peer_io);
    acceptor.accept(socket);
    asio::write(socket, asio::buffer(std::string_view("HTTP/1.1 400 Not TLS\r\n\r\n")));
  });
  std::string trace;
  auto client = make_client([&](std::string_view text) { trace.append(text); });
  std::string url =
      "https://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/v2/projects";
  auto result = send(*client, HttpRequest{Method::Get, url, {}, {}});
  // Joined only after send has returned.
  peer.join();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TransportErrorKind::Tls) << result.error().cause;
  EXPECT_EQ(result.error().url, url);
  // Which store libcurl names depends on the system. If neither the hashed directory nor the
  // bundle is present, the trace is not checked.
  if (is_hashed_directory("/etc/ssl/certs")) {
    EXPECT_NE(trace.find("CAfile: none"), std::string::npos) << trace;
    EXPECT_NE(trace.find("CApath: /etc/ssl/certs"), std::string::npos) << trace;
  } else if (::access("/etc/ssl/certs/ca-certificates.crt", R_OK) == 0) {
    EXPECT_NE(trace.find("CAfile: /etc/ssl/certs/ca-certificates.crt"), std::string::npos) << trace;
    EXPECT_NE(trace.find("CApath: none"), std::string::npos) << trace;
  }
}

TEST_F(HttpClientTest, HeaderValueWithLineBreakFailsBeforeAnythingIsSent) {
  auto client = make_client();
  // A CR LF in a header value would start a new header on the wire. The client must fail with a
  // Builder error whose cause does not echo the value, before any connection is opened.
  auto result = send(*client, get("/v2/projects", {{"Authorization", "Bearer a\r\nX: y", true}}));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TransportErrorKind::Builder);
  EXPECT_EQ(result.error().cause.find("a\r\n"), std::string::npos);
  EXPECT_EQ(server_.connections(), 0u);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, BodyCutShortAfterTheHeadIsReportedWithTheResponse) {
  auto client = make_client();
  // Content-Length promises 50 bytes, but 4 arrive before the close. The status still comes back,
  // and the short body is reported in body_error.
  server_.respond(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 50\r\n"
      "Connection: close\r\n\r\n[1,2");
  auto result = send(*client, get("/v2/projects"));
  ASSERT_TRUE(result.has_value()) << result.error().cause;
  EXPECT_EQ(result->status, 200);
  ASSERT_TRUE(result->body_error.has_value());
  EXPECT_EQ(result->body_error->kind, TransportErrorKind::Body);
}

TEST_F(HttpClientTest, ConnectionClosedBeforeAnyHeadIsARequestError) {
  auto client = make_client();
  // kClose closes the connection without answering. With no head there is no response, so the
  // whole send fails.
  server_.respond(std::string(RecordingServer::kClose));
  auto result = send(*client, get("/v2/projects"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TransportErrorKind::Request);
}

TEST_F(HttpClientTest, FirstContentTypeOfTheFinalResponseIsKept) {
  auto client = make_client();
  // The 302 carries its own Content-Type and the final 200 carries two. Only the final response's
  // first type is kept.
  server_.respond(
      "HTTP/1.1 302 Found\r\nLocation: /moved\r\nContent-Type: text/html\r\n"
      "Content-Length: 3\r\n\r\nold");
  server_.respond(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Type: text/plain\r\n"
      "Content-Length: 2\r\n\r\n[]");
  auto result = send(*client, get("/v2/projects"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->content_type, "application/json");
  EXPECT_EQ(result->body, "[]");
  // The second recorded request shows the redirect was followed to /moved.
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests()[1].request_line, "GET /moved HTTP/1.1");
}

TEST_F(HttpClientTest, RedirectWithoutLocationIsTheResponse) {
  auto client = make_client();
  // A 302 without Location cannot be followed, so it is returned with its body.
  server_.respond(302, "text/plain", "stay");
  auto result = send(*client, get("/v2/projects"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, 302);
  EXPECT_EQ(result->body, "stay");
}

TEST_F(HttpClientTest, TraceNeverShowsTheToken) {
  std::string trace;
  auto client = make_client([&](std::string_view text) { trace.append(text); });
  server_.respond(200, "application/json", "[]");
  auto result =
      send(*client, get("/v2/projects", {{"Authorization", "Bearer s3cret-token", true}}));
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(trace.find("GET /v2/projects"), std::string::npos) << trace;
  // The Authorization value is masked in the trace even though request.secrets is not set.
  EXPECT_NE(trace.find("Authorization: [redacted]"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("s3cret-token"), std::string::npos) << trace;
}

// Requests of concurrent tasks, all on the one loop thread that runs coroutines, share the pool.
TEST_F(HttpClientTest, ConcurrentTasksShareThePool) {
  // Twelve tasks run five sequential requests each, all driven by io_.run() on this thread. The
  // check allows at most as many connections as there are tasks.
  constexpr int kTasks = 12;
  constexpr int kRequestsEach = 5;
  for (int i = 0; i < kTasks * kRequestsEach; ++i) server_.respond(200, "application/json", "[]");
  auto client = make_client();
  int succeeded = 0;
  for (int t = 0; t < kTasks; ++t) {
    asio::co_spawn(
        io_,
        [&]() -> asio::awaitable<void> {
          for (int i = 0; i < kRequestsEach; ++i) {
            auto result = co_await client->send(get("/v2/projects"));
            // succeeded needs no lock, because every task runs on the one thread inside io_.run().
            if (result && result->status == 200 && result->body == "[]") ++succeeded;
          }
        },
        asio::detached);
  }
  io_.run();
  EXPECT_EQ(succeeded, kTasks * kRequestsEach);
  EXPECT_LE(server_.connections(), static_cast<std::size_t>(kTasks));
}

TEST_F(HttpClientTest, TraceMasksTheTokenWhereverTheServiceEchoesIt) {
  std::string trace;
  auto client = make_client([&](std::string_view text) { trace.append(text); });
  server_.respond("HTTP/1.1 401 No\r\nX-Echo: you sent s3cret-token\r\nContent-Length: 0\r\n\r\n");
  HttpRequest request = get("/v2/projects", {{"Authorization", "Bearer s3cret-token", true}});
  // Listing the token in request.secrets masks it where the response header echoes it, not only in
  // the Authorization header.
  request.secrets = {"s3cret-token"};
  ASSERT_TRUE(send(*client, std::move(request)).has_value());
  EXPECT_NE(trace.find("X-Echo: you sent [redacted]"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("s3cret-token"), std::string::npos) << trace;
}

// libcurl keeps a custom Authorization header from every origin but the first: the token never
// reaches another host, port or scheme through a redirect.
TEST_F(HttpClientTest, RedirectsCarryTheAuthorizationOnlyWithinTheOrigin) {
  // A second server gives another port, and the same port under the name localhost gives another
  // host.
  RecordingServer other;
  std::string same_origin = server_.base_url() + "/moved";
  std::string other_port = other.base_url() + "/moved";
  std::string other_host = server_.base_url() + "/moved";
  other_host.replace(other_host.find("127.0.0.1"), 9, "localhost");
  struct Case {
    std::string target;
    RecordingServer* receiver;
    bool keeps_token;
  };
  std::vector<Case> cases{{same_origin, &server_, true}, {other_port, &other, false}};
  // The other-host case runs only where localhost resolves.
  if (::gethostbyname("localhost") != nullptr) cases.push_back({other_host, &server_, false});
  for (const auto& [target, receiver, keeps_token] : cases) {
    server_.respond("HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
    receiver->respond(200, "application/json", "[]");
    // Each case uses a fresh client, so no pooled connection from an earlier case is reused.
    auto client = make_client();
    auto result =
        send(*client, get("/v2/projects", {{"Authorization", "Bearer s3cret-token", true}}));
    ASSERT_TRUE(result.has_value()) << target << ": " << result.error().cause;
    EXPECT_EQ(result->body, "[]") << target;
    // The last request the receiver recorded is the followed redirect.
    auto followed = receiver->requests().back();
    EXPECT_EQ(followed.request_line, "GET /moved HTTP/1.1") << target;
    EXPECT_EQ(followed.header("Authorization").has_value(), keeps_token) << target;
  }
}

// A present but empty content type stays empty (and is refused by name), not taken for absent.
TEST_F(HttpClientTest, EmptyContentTypeIsKeptAsAnEmptyValue) {
  auto client = make_client();
  // A colon with nothing after it, with a space, or with blanks and a tab: each must give an empty
  // type rather than nullopt.
  for (std::string_view header : {"Content-Type:", "Content-Type: ", "Content-Type: \t "}) {
    server_.respond("HTTP/1.1 200 OK\r\n" + std::string(header) +
                    "\r\nContent-Length: 2\r\n\r\n[]");
    auto result = send(*client, get("/v2/projects"));
    ASSERT_TRUE(result.has_value()) << result.error().cause;
    EXPECT_EQ(result->content_type, "") << header;
  }
}

// An answer declaring a body past the limit is refused at once, before anything is kept.
TEST_F(HttpClientTest, BodyDeclaredPastTheLimitIsRefusedNamingTheLimit) {
  auto client = make_client();
  // The header declares one byte past kMaxBodyBytes while only 7 bytes follow, so the refusal
  // rests on the declared length alone.
  server_.respond("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(kMaxBodyBytes + 1) + "\r\n\r\n[1,2,3]");
  auto result = send(*client, get("/v2/projects"));
  ASSERT_TRUE(result.has_value()) << result.error().cause;
  ASSERT_TRUE(result->body_error.has_value());
  EXPECT_EQ(result->body_error->kind, TransportErrorKind::Body);
  EXPECT_NE(result->body_error->cause.find("limit of 256 MiB"), std::string::npos)
      << result->body_error->cause;
  EXPECT_EQ(result->body, "");
}

// No exception may cross libcurl's C frames: one thrown inside a callback (here the trace sink's)
// ends that transfer with an error value, and the client goes on serving.
TEST_F(HttpClientTest, AnExceptionInsideACallbackEndsOnlyItsTransfer) {
  struct Case {
    std::function<void()> fault;
    std::string cause;
  };
  // A std::exception's message is carried into the cause, while bad_alloc gets its own fixed text.
  for (const auto& [fault, cause] :
       {Case{[] { throw std::runtime_error("sink broke"); },
             "internal failure while receiving the response: sink broke"},
        Case{[] { throw std::bad_alloc(); }, "out of memory while receiving the response"}}) {
    bool failing = true;
    // The sink throws on each call while failing is true. failing is captured by reference, so
    // switching it off lets the next request on the same client run.
    auto client = make_client([&](std::string_view) {
      if (failing) fault();
    });
    server_.respond(200, "application/json", "[1]");
    auto failed = send(*client, get("/v2/projects"));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, TransportErrorKind::Request);
    EXPECT_EQ(failed.error().cause, cause);
    // The same client must serve the next request once the sink stops throwing.
    failing = false;
    server_.respond(200, "application/json", "[2]");
    auto next = send(*client, get("/v2/projects"));
    ASSERT_TRUE(next.has_value()) << next.error().cause;
    EXPECT_EQ(next->body, "[2]");
  }
}

// Connections past the cap wait inside the client for a free one instead of each taking a
// descriptor: 300 requests at once open no more than 256 connections, and all complete.
TEST_F(HttpClientTest, ConcurrentRequestsShareAtMostTheCappedConnections) {
  constexpr int kRequests = 300;
  // 300 answers are queued and 300 sends spawned at once. The server may see at most 256
  // connections, and every send must still succeed.
  for (int i = 0; i < kRequests; ++i) server_.respond(200, "application/json", "[]");
  auto client = make_client();
  int succeeded = 0;
  for (int i = 0; i < kRequests; ++i) {
    asio::co_spawn(
        io_,
        [&]() -> asio::awaitable<void> {
          auto result = co_await client->send(get("/v2/projects"));
          if (result && result->status == 200) ++succeeded;
        },
        asio::detached);
  }
  io_.run();
  EXPECT_EQ(succeeded, kRequests);
  EXPECT_LE(server_.connections(), 256u);
}

// When the process has no descriptor left for a new connection, the error says so instead of
// "couldn't connect".
TEST_F(HttpClientTest, NoDescriptorLeftIsReportedAsTooManyOpenFiles) {
  auto client = make_client();
  // A first request brings up the event loop's own descriptors; its connection then closes.
  server_.respond(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\n[]");
  ASSERT_TRUE(send(*client, get("/v2/projects")).has_value());
  // The first answer closes its connection, and waiting for that close leaves no pooled
  // connection, so the next send must open a new socket.
  ASSERT_TRUE(server_.wait_for_closed(1));
  // Takes every free descriptor. active() confirms the soft limit was really lowered; otherwise
  // free descriptors could remain.
  test::DescriptorExhaustion exhausted;
  ASSERT_TRUE(exhausted.active());
  auto result = send(*client, get("/v2/projects"));
  // Released right after the send, so the rest of the test runs with descriptors available again.
  exhausted.release();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TransportErrorKind::Connect);
  // The cause names the missing descriptor and ends with the system's own EMFILE text in
  // parentheses.
  EXPECT_EQ(result.error().cause,
            "too many open files: the system refused a socket for a new connection (Too many "
            "open files)");
}

TEST(HttpClientShutdown, ContextDestroyedWithARequestInFlightFreesEverything) {
  RecordingServer server;
  server.respond(std::string(RecordingServer::kHold));
  {
    asio::io_context io;
    {
      // The local client pointer goes out of scope right after spawning, yet the send still
      // reaches the server below.
      auto client = HttpClient::create().value_or(nullptr);
      ASSERT_NE(client, nullptr);
      asio::co_spawn(io,
                     client->send(HttpRequest{Method::Get, server.base_url() + "/v2/x", {}, {}}),
                     asio::detached);
    }
    std::thread loop([&] { io.run(); });
    ASSERT_TRUE(server.wait_for_requests(1));
    // stop leaves the spawned send unfinished. The context is then destroyed with it at the end of
    // this block.
    io.stop();
    loop.join();
  }  // the pending coroutine, the client and its transfer go with the context
  // The held connection must be closed once the context and everything it held are gone.
  EXPECT_TRUE(server.wait_for_closed(1));
}

}  // namespace
}  // namespace qcli::client::http
