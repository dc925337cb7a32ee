// The one-line rendering of client errors and of JSON values inside them.

#include "client/errors/api_error.h"

#include <string>

#include <gtest/gtest.h>

namespace qcli::client {
namespace {

// Builds a response error in the way the tests expect operations to: the entity is read from the
// body before the body is moved into content, since a moved-from string could not be read
// afterwards.
template <class E>
ApiError<E> response_error(std::uint16_t status, std::string body) {
  auto entity = read_error_entity<E>(body);
  return ApiError<E>::response_error(
      ResponseContent<E>{status, std::move(body), std::move(entity)});
}

TEST(ClientErrorRendering, NotFoundWithJsonDetail) {
  auto error = response_error<GetKubernetesClusterV2KubernetesClustersClusterFidGetError>(
      404, R"({"detail":"Not Found"})");
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 404, content: "{\"detail\":\"Not Found\"}", entity: Some(UnknownValue(Object {"detail": String("Not Found")})) }))");
}

TEST(ClientErrorRendering, ValidationFailure) {
  auto error = response_error<GetSshKeysV2SshKeysGetError>(
      422, R"({"detail":[{"loc":["query","project"],"msg":"Field required","type":"missing"}]})");
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 422, content: "{\"detail\":[{\"loc\":[\"query\",\"project\"],\"msg\":\"Field required\",\"type\":\"missing\"}]}", entity: Some(Status422(HttpValidationError { detail: Some([ValidationError { loc: [String("query"), String("project")], msg: "Field required", type: "missing" }]) })) }))");
}

// The entity variant is chosen by the body's shape, not by the status: a 401 object with no detail
// member still reads as a Status422 validation error, because unknown members are ignored.
TEST(ClientErrorRendering, UnauthorizedObjectBodyReadsAsValidationWithoutDetail) {
  auto error = response_error<GetBidsV2SpotBidsGetError>(401, R"({"message":"Unauthorized"})");
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 401, content: "{\"message\":\"Unauthorized\"}", entity: Some(Status422(HttpValidationError { detail: None })) }))");
}

TEST(ClientErrorRendering, PlainTextBodyStaysOnOneLine) {
  auto error =
      response_error<GetProjectsV2ProjectsGetError>(502, "Bad Gateway\n\x1b[1mit's\"down\"");
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 502, content: "Bad Gateway\n\u{1b}[1mit's\"down\"", entity: None }))");
}

// A decode error renders its message quoted, with the line and column exactly as given; 0 and 0
// are used for refusals that have no position.
TEST(ClientErrorRendering, DecodeCarriesMessageAndPosition) {
  auto error = ApiError<GetBidV2SpotBidsBidFidGetError>::decode(
      {"Received `text/plain` content type response that cannot be converted to `BidModel`", 0, 0});
  EXPECT_EQ(client_error_text(error),
            "Decode(Error(\"Received `text/plain` content type response that cannot be converted "
            "to `BidModel`\", line: 0, column: 0))");
  auto positioned =
      ApiError<GetBidV2SpotBidsBidFidGetError>::decode({"missing field `fid`", 3, 17});
  EXPECT_EQ(client_error_text(positioned),
            "Decode(Error(\"missing field `fid`\", line: 3, column: 17))");
}

// A transport error shows its kind by name, followed by the quoted URL and cause.
TEST(ClientErrorRendering, TransportShowsKindUrlAndCauseQuoted) {
  auto error = ApiError<GetProjectsV2ProjectsGetError>::transport(
      {TransportErrorKind::Connect, "http://h/v2/projects", "Couldn't connect to server"});
  EXPECT_EQ(
      client_error_text(error),
      R"(Transport(HttpError { kind: Connect, url: "http://h/v2/projects", cause: "Couldn't connect to server" }))");
}

// An I/O error shows the numeric OS code next to its quoted message.
TEST(ClientErrorRendering, IoShowsCodeAndMessage) {
  auto error = ApiError<GetProjectsV2ProjectsGetError>::io({2, "No such file or directory"});
  EXPECT_EQ(client_error_text(error),
            R"(Io(Os { code: 2, message: "No such file or directory" }))");
}

struct ValueCase {
  JsonValue value;
  std::string rendering;
};

class JsonValueRendering : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JsonValueRendering, MatchesDiagnosticForm) {
  std::string out;
  json_value_debug(out, GetParam().value);
  EXPECT_EQ(out, GetParam().rendering);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonValueRendering,
    ::testing::Values(
        ValueCase{JsonValue(true), "Bool(true)"}, ValueCase{JsonValue(false), "Bool(false)"},
        ValueCase{JsonValue(std::uint64_t{18446744073709551615u}), "Number(18446744073709551615)"},
        ValueCase{JsonValue(std::int64_t{-9223372036854775807 - 1}),
                  "Number(-9223372036854775808)"},
        ValueCase{JsonValue(0.5), "Number(0.5)"}, ValueCase{JsonValue(100.0), "Number(100.0)"},
        ValueCase{JsonValue(1e16), "Number(1e16)"}, ValueCase{JsonValue(1.5e-7), "Number(1.5e-7)"},
        ValueCase{JsonValue(0.0), "Number(0.0)"},
        ValueCase{JsonValue("tab\there \u00a0"), R"(String("tab\there \u{a0}"))"},
        ValueCase{
            JsonValue::parse(R"({"b":1,"a":[2,{"c":null}],"B":"x"})"),
            R"(Object {"B": String("x"), "a": Array [Number(2), Object {"c": Null}], "b": Number(1)})"},
        ValueCase{JsonValue::parse(R"({"é":1,"z":2})"),
                  R"(Object {"z": Number(2), "é": Number(1)})"}));

}  // namespace
}  // namespace qcli::client
