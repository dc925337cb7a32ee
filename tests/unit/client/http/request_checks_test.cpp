// The checks that keep a malformed request from being sent, and the trace redaction.

#include "client/http/request_checks.h"

#include <gtest/gtest.h>

#include "client/http/trace_redaction.h"

namespace qcli::client::http {
namespace {

HttpRequest request(std::string url, std::vector<HttpHeader> headers = {}) {
  return HttpRequest{Method::Get, std::move(url), std::move(headers), std::nullopt};
}

TEST(RequestChecks, AcceptsHttpAndHttpsWithHost) {
  EXPECT_TRUE(check_request(request("http://127.0.0.1:8080/v2/projects?a=b")).has_value());
  EXPECT_TRUE(check_request(request("https://api.example/v2/x", {{"A", "tab\tok", true}})));
}

TEST(RequestChecks, RefusesUrlsThatCannotBeRequested) {
  for (std::string url :
       {"", "not a url", "localhost:8080/v2/x", "ftp://h/v2/x", "file:///etc/x", "http://"}) {
    auto checked = check_request(request(url));
    ASSERT_FALSE(checked.has_value()) << "[" << url << "]";
    EXPECT_EQ(checked.error().kind, TransportErrorKind::Builder);
    EXPECT_EQ(checked.error().url, url);
  }
}

TEST(RequestChecks, RefusesControlCharactersInHeaderValuesWithoutShowingThem) {
  for (std::string value : std::vector<std::string>{
           "Bearer a\nb", "Bearer a\rb", std::string("Bearer a\0b", 10), "Bearer a\x7F"}) {
    auto checked = check_request(request("http://h/v2/x", {{"Authorization", value, true}}));
    ASSERT_FALSE(checked.has_value());
    EXPECT_EQ(checked.error().kind, TransportErrorKind::Builder);
    EXPECT_EQ(checked.error().cause.find("Bearer"), std::string::npos) << checked.error().cause;
  }
}

TEST(TraceRedaction, MasksCredentialHeadersAndSecretsAnywhere) {
  std::string trace =
      "GET / HTTP/1.1\r\nHost: h\r\nauthorization: Bearer tok\r\nAccept: */*\r\n\r\n";
  EXPECT_EQ(redact_trace(trace, {"Bearer tok"}),
            "GET / HTTP/1.1\r\nHost: h\r\nauthorization: [redacted]\r\nAccept: */*\r\n\r\n");
  EXPECT_EQ(redact_trace("[HTTP/2] [1] [authorization: Bearer tok]\n", {"Bearer tok"}),
            "[HTTP/2] [1] [authorization: [redacted]]\n");
  EXPECT_EQ(redact_trace("Proxy-Authorization: Basic x", {}), "Proxy-Authorization: [redacted]");
  EXPECT_EQ(redact_trace("no secrets here", {""}), "no secrets here");
}

// A token of one letter is no secret to hunt for in the trace, where it would cut every word that
// holds the letter; the credential header is still masked by its name.
TEST(TraceRedaction, AShortTokenLeavesAllButTheCredentialHeaderWhole) {
  EXPECT_EQ(redact_trace("GET /v2/keys HTTP/1.1\r\nAuthorization: Bearer k\r\nAccept: */*\r\n",
                         {"Bearer k", "k"}),
            "GET /v2/keys HTTP/1.1\r\nAuthorization: [redacted]\r\nAccept: */*\r\n");
}

}  // namespace
}  // namespace qcli::client::http
