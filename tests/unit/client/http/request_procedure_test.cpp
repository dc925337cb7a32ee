// The request procedures against a real recording server: a service that echoes the bearer token
// in its error body never gets it shown, whichever procedure made the request.

#include "client/http/request_procedure.h"

#include <expected>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include "recording_server.h"
#include "run_awaitable.h"

namespace qcli::client::http {
namespace {

namespace asio = boost::asio;
using test::RecordingServer;
using Entity = GetProjectsV2ProjectsGetError;

// Every request sends this bearer token. Each case echoes it in the error body and checks that it
// never reaches the rendered failure.
constexpr std::string_view kToken = "qk_live_9f8e7d6c5b4a3f2e1d0c9b8a7f6e5d4c";

ApiSettings settings_for(const RecordingServer& server) {
  ApiSettings settings;
  settings.base_url = server.base_url();
  settings.bearer_token = std::string(kToken);
  // value_or(nullptr) leaves http_client null if creation fails, instead of stopping here.
  settings.http_client = HttpClient::create().value_or(nullptr);
  return settings;
}

// The rendered failure of one procedure's request, or "ok".
using Procedure = std::function<std::string(asio::io_context&, ApiSettings)>;

// Runs request_record for a GET and gives "ok" on success or else the rendered client error.
std::string with_record(asio::io_context& io, ApiSettings settings) {
  auto result = test::run_awaitable(
      io,
      request_record<std::string, Entity>(
          std::move(settings), OperationRequest{Method::Get, "/v2/projects", {}, {}}, "String"));
  return result ? "ok" : client_error_text(result.error());
}

// Does the same for a DELETE through request_without_result, so the masking is checked on both
// procedures.
std::string without_result(asio::io_context& io, ApiSettings settings) {
  auto result = test::run_awaitable(
      io, request_without_result<Entity>(
              std::move(settings), OperationRequest{Method::Delete, "/v2/spot/bids/b1", {}, {}}));
  return result ? "ok" : client_error_text(result.error());
}

struct EchoCase {
  std::string name;
  Procedure procedure;
  std::string content_type;
  std::string body;  // "{token}" stands for the token
  // The exact rendered failure expected for this body.
  std::string shown;
};

// Prints only the case name, so test output shows that instead of a dump of the members.
void PrintTo(const EchoCase& c, std::ostream* os) {
  *os << c.name;
}

std::string with_token(std::string text) {
  // 7 is the length of "{token}". Each search starts over from the front, which still ends because
  // the token holds no "{token}".
  for (auto at = text.find("{token}"); at != std::string::npos; at = text.find("{token}"))
    text.replace(at, 7, kToken);
  return text;
}

class EchoedToken : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoedToken, IsMaskedInTheRenderedFailure) {
  const auto& c = GetParam();
  RecordingServer server;
  server.respond(401, c.content_type, with_token(c.body));
  asio::io_context io;
  const std::string shown = c.procedure(io, settings_for(server));
  ASSERT_EQ(server.requests().size(), 1u);
  // Proves the token was sent, so its absence from the output comes from masking.
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + std::string(kToken));
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(shown.find(kToken), std::string::npos);
}

// Both procedures render the same failure for the same body, so the cases share these strings. A
// JSON body is masked both in the raw content and in the parsed entity.
const std::string kPlainShown =
    R"(ResponseError(ResponseContent { status: 401, content: "token [redacted] is revoked", entity: None }))";
const std::string kJsonShown =
    R"(ResponseError(ResponseContent { status: 401, content: "{\"detail\":\"bad token [redacted]\"}", )"
    R"(entity: Some(UnknownValue(Object {"detail": String("bad token [redacted]")})) }))";

// The name generator uses each case's name as the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Procedures, EchoedToken,
    ::testing::Values(EchoCase{"RecordPlainText", with_record, "text/plain",
                               "token {token} is revoked", kPlainShown},
                      EchoCase{"RecordJson", with_record, "application/json",
                               R"({"detail":"bad token {token}"})", kJsonShown},
                      EchoCase{"BodilessPlainText", without_result, "text/plain",
                               "token {token} is revoked", kPlainShown},
                      EchoCase{"BodilessJson", without_result, "application/json",
                               R"({"detail":"bad token {token}"})", kJsonShown}),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace qcli::client::http
