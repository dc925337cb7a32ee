// The endpoint operations against a real recording server: what each sends, and how the request
// procedure turns each kind of answer into a record or a rendered client error.

#include "client/apis/operations.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include "../http/recording_server.h"
#include "../http/run_awaitable.h"
#include "../models/trial_bid_request.h"

namespace qcli::client {
namespace {

namespace asio = boost::asio;
using test::RecordingServer;

// A bid body complete enough to decode as a record; the Bid case reads it on a 200 and the create
// test reads it on a 201, and the create test checks its fid "b1".
constexpr const char* kBid =
    R"({"fid":"b1","name":"n","project":"p","created_by":"u","created_at":"t",)"
    R"("limit_price":"$1","instance_quantity":1,"instance_type":"it","instances":[],)"
    R"("launch_specification":{"volumes":[],"ssh_keys":[]},"status":"Open"})";
// A cluster body that must decode as a record, so that the single-cluster case can report "ok"
// rather than a decode error.
constexpr const char* kCluster =
    R"({"fid":"c1","project":"p","name":"n","region":"r","created_at":"t","ssh_keys":[],)"
    R"("instances":[],"status":"Available","k8s_version":"1.29"})";

// Runs an operation and gives its rendered error, or "ok".
template <class T, class E>
std::string outcome(asio::io_context& io, Operation<T, E> operation) {
  // test::run_awaitable runs the operation on io and hands back its result; only whether it holds
  // a value matters here, so a successful record is dropped.
  auto result = test::run_awaitable(io, std::move(operation));
  // Turning every success into "ok" lets the parameterised cases compare one string whatever
  // record type the endpoint returns, while failures still show their full rendering.
  return result ? std::string("ok") : client_error_text(result.error());
}

// Each test gets its own io context, recording server and settings, so responses queued and
// requests recorded never leak from one test into another.
class OperationsTest : public ::testing::Test {
 protected:
  OperationsTest() {
    // The constructor body runs after every member is built, so server_ already has its address
    // here; later tests change this URL on purpose, by adding a slash or pointing at a closed
    // port.
    settings_.base_url = server_.base_url();
    // This value and the token below are the exact User-Agent and "Bearer tok" Authorization
    // values that the endpoint cases expect.
    settings_.user_agent = "qcli/0.1.0";
    settings_.bearer_token = "tok";
    // If the client cannot be created, the settings hold a null client instead of the constructor
    // failing.
    settings_.http_client = http::HttpClient::create().value_or(nullptr);
  }
  template <class T, class E>
  std::string run(Operation<T, E> operation) {
    // Forwards to outcome with the fixture's own io context, so tests only name the operation.
    return outcome(io_, std::move(operation));
  }
  std::string only_request_line() {
    // Takes the recorded requests as a list, so the count can be checked before any element is
    // read.
    auto requests = server_.requests();
    EXPECT_EQ(requests.size(), 1u);
    // The expectation above does not stop the test, so an empty list returns "" here instead of
    // reading past its end.
    return requests.empty() ? "" : requests.back().request_line;
  }

  // Members are destroyed in reverse order, so settings_ and its HTTP client go first, then the
  // server, and the io context last.
  asio::io_context io_;
  RecordingServer server_;
  ApiSettings settings_;
};

// One endpoint case: a name used as the test name, a call that builds and runs the operation, the
// body the server answers with, and the exact request line the server must receive.
struct RequestCase {
  std::string name;
  // Takes the fixture's io context and settings and returns "ok" or the rendered client error, so
  // cases for different record types fit one signature.
  std::function<std::string(asio::io_context&, const ApiSettings&)> call;
  // An empty body makes the test answer 204 instead of 200; only the cancel case uses it.
  std::string response_body;
  std::string request_line;
};

class OperationRequests : public OperationsTest,
                          public ::testing::WithParamInterface<RequestCase> {};

TEST_P(OperationRequests, SendsItsRequestAndReadsTheAnswer) {
  const auto& c = GetParam();
  // The status is chosen from the body: "" gives 204 with nothing to read, anything else gives 200
  // with that JSON.
  server_.respond(c.response_body.empty() ? 204 : 200, "application/json", c.response_body);
  EXPECT_EQ(c.call(io_, settings_), "ok");
  auto requests = server_.requests();
  // A fatal check, because the lines below index the first request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, c.request_line);
  EXPECT_EQ(requests[0].header("User-Agent"), "qcli/0.1.0");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok");
  // GET and DELETE requests carry no body, so no Content-Type header is sent; only the POST in the
  // create test has one.
  EXPECT_EQ(requests[0].header("Content-Type"), std::nullopt);
}

// Wraps an operation expression in a lambda that captures nothing; the expression's s and io refer
// to the lambda's parameters, and the lambda converts to the std::function in RequestCase.
#define CALL(expr) [](asio::io_context& io, const ApiSettings& s) { return outcome(io, expr); }

// The cases pin down how requests are formed: in query values and path segments a space becomes
// '+' and '&' becomes %26 ("p 1&" gives "p+1%26"), '/' in a path segment becomes %2F and '*' stays
// as it is. JsonValue parameters such as next_cursor and status are sent as JSON text, so "abc"
// goes out as %22abc%22. Each element of a list parameter repeats its key, unset optional
// parameters leave no pair, and a query with no pairs leaves no '?'. The last lambda gives each
// case its own test name.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, OperationRequests,
    ::testing::Values(
        RequestCase{"Projects", CALL(get_projects_v2_projects_get(s)), "[]",
                    "GET /v2/projects HTTP/1.1"},
        RequestCase{"SshKeys", CALL(get_ssh_keys_v2_ssh_keys_get(s, "p 1&")), "[]",
                    "GET /v2/ssh-keys?project=p+1%26 HTTP/1.1"},
        RequestCase{"InstancesProjectOnly",
                    CALL(get_instances_v2_instances_get(s, {.project = "p"})), R"({"data":[]})",
                    "GET /v2/instances?project=p HTTP/1.1"},
        RequestCase{
            "InstancesCursorAndBids",
            CALL(get_instances_v2_instances_get(
                s, {.next_cursor = JsonValue("abc"), .project = "p", .bid_fid_in = {"b1", "b 2"}})),
            R"({"data":[]})",
            "GET /v2/instances?next_cursor=%22abc%22&project=p&bid_fid_in=b1&bid_fid_in=b+2 "
            "HTTP/1.1"},
        RequestCase{"Cluster",
                    CALL(get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get(s, "x/y z")),
                    kCluster, "GET /v2/kubernetes/clusters/x%2Fy+z HTTP/1.1"},
        RequestCase{"Clusters", CALL(get_kubernetes_clusters_v2_kubernetes_clusters_get(s, "p")),
                    "[]", "GET /v2/kubernetes/clusters?project=p HTTP/1.1"},
        RequestCase{"Teammates", CALL(get_my_teammates_v2_me_teammates_get(s)), "[]",
                    "GET /v2/me/teammates HTTP/1.1"},
        RequestCase{"InstanceTypes", CALL(get_instance_types_v2_instance_types_get(s)), "[]",
                    "GET /v2/instance-types HTTP/1.1"},
        RequestCase{"Auctions", CALL(get_auctions_v2_spot_availability_get(s)), "[]",
                    "GET /v2/spot/availability HTTP/1.1"},
        RequestCase{"Bid", CALL(get_bid_v2_spot_bids_bid_fid_get(s, "bid/1")), kBid,
                    "GET /v2/spot/bids/bid%2F1 HTTP/1.1"},
        RequestCase{"BidsNoFilter", CALL(get_bids_v2_spot_bids_get(s, {})), R"({"data":[]})",
                    "GET /v2/spot/bids HTTP/1.1"},
        RequestCase{
            "BidsFiltered",
            CALL(get_bids_v2_spot_bids_get(
                s, {.next_cursor = JsonValue("c"), .project = "p", .status = "Open", .limit = 5})),
            R"({"data":[],"next_cursor":"d"})",
            "GET /v2/spot/bids?next_cursor=%22c%22&project=p&status=%22Open%22&limit=5 "
            "HTTP/1.1"},
        RequestCase{"BidsByName", CALL(get_bids_v2_spot_bids_get(s, {.name = "my bid"})),
                    R"({"data":[]})", "GET /v2/spot/bids?name=my+bid HTTP/1.1"},
        RequestCase{"CancelBid", CALL(cancel_bid_v2_spot_bids_bid_fid_delete(s, "b 1*")), "",
                    "DELETE /v2/spot/bids/b+1* HTTP/1.1"}),
    [](const auto& test) { return test.param.name; });

#undef CALL

// A 201 counts as success. The body is compact JSON with no spaces, its members in the order the
// request serialises them, and it is sent as application/json.
TEST_F(OperationsTest, CreateBidPostsTheCompactBodyAsJson) {
  server_.respond(201, "application/json", kBid);
  auto request = test::trial_bid_request();
  // A quote and a line break in the name must appear JSON-escaped in the sent body, as \" and \n.
  request.name = "say \"hi\"\n";
  auto result = test::run_awaitable(io_, create_bid_v2_spot_bids_post(settings_, request));
  // On failure the rendered error is streamed into the assertion message, so a broken create shows
  // why.
  ASSERT_TRUE(result.has_value()) << client_error_text(result.error());
  EXPECT_EQ(result->fid, "b1");
  // at(0) throws if nothing was recorded, which fails the test instead of reading an empty list.
  auto sent = server_.requests().at(0);
  EXPECT_EQ(sent.request_line, "POST /v2/spot/bids HTTP/1.1");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
  // Fields the request leaves out do not appear, and the launch specification nests its volumes,
  // ssh_keys and kubernetes_cluster in that order.
  EXPECT_EQ(
      sent.body,
      R"({"project":"proj_a","region":"us-east-1","instance_type":"it_a","limit_price":"$2.50",)"
      R"("instance_quantity":1,"name":"say \"hi\"\n","launch_specification":{"volumes":[],)"
      R"("ssh_keys":["sshkey_a"],"kubernetes_cluster":"clust_a"}})");
}

// Unset agent and token remove their headers entirely instead of sending empty ones, and a
// trailing slash on the base URL is kept as it is, not trimmed.
TEST_F(OperationsTest, SettingsWithoutAgentOrTokenSendNeitherHeader) {
  settings_.user_agent.reset();
  settings_.bearer_token.reset();
  // With the extra slash the path is joined as-is, so the request line starts with
  // "//v2/projects".
  settings_.base_url += "/";
  server_.respond(200, "application/json", "[]");
  EXPECT_EQ(run(get_projects_v2_projects_get(settings_)), "ok");
  auto sent = server_.requests().at(0);
  EXPECT_EQ(sent.request_line, "GET //v2/projects HTTP/1.1");
  // Only Accept and Host remain; names are compared in lower case so that the check does not
  // depend on header spelling.
  EXPECT_EQ(sent.header_names_lowered(), (std::vector<std::string>{"accept", "host"}));
}

// A 422 whose body has the validation shape is read into the Status422 entity of the ssh-keys
// error type, with its location parts kept as strings.
TEST_F(OperationsTest, ValidationFailureFromSshKeys) {
  server_.respond(
      422, "application/json",
      R"({"detail":[{"loc":["query","project"],"msg":"Field required","type":"missing"}]})");
  // The raw body is kept in content with its quotes escaped, next to the entity read from it.
  EXPECT_EQ(
      run(get_ssh_keys_v2_ssh_keys_get(settings_, "p")),
      R"(ResponseError(ResponseContent { status: 422, content: "{\"detail\":[{\"loc\":[\"query\",\"project\"],\"msg\":\"Field required\",\"type\":\"missing\"}]}", entity: Some(Status422(HttpValidationError { detail: Some([ValidationError { loc: [String("query"), String("project")], msg: "Field required", type: "missing" }]) })) }))");
}

// On an error status the body is read as JSON even under text/html; the content type only decides
// whether a success body is read. For this endpoint the detail string does not fit a validation
// error, so the entity is UnknownValue.
TEST_F(OperationsTest, ErrorStatusReadsTheEntityWhateverTheContentType) {
  server_.respond(404, "text/html", R"({"detail":"Not Found"})");
  EXPECT_EQ(
      run(get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get(settings_, "c1")),
      R"(ResponseError(ResponseContent { status: 404, content: "{\"detail\":\"Not Found\"}", entity: Some(UnknownValue(Object {"detail": String("Not Found")})) }))");
}

// A body that is not JSON leaves no entity, but its text, including the trailing newline, is still
// kept in content.
TEST_F(OperationsTest, PlainTextErrorHasNoEntity) {
  server_.respond(404, "text/plain", "Not Found\n");
  EXPECT_EQ(
      run(get_bid_v2_spot_bids_bid_fid_get(settings_, "b1")),
      R"(ResponseError(ResponseContent { status: 404, content: "Not Found\n", entity: None }))");
}

// Each of the two invalid bytes becomes one replacement sequence in the rendered content, so the
// error text can still be built from the body.
TEST_F(OperationsTest, ErrorBodyWithInvalidUtf8IsShownWithReplacements) {
  server_.respond(500, "text/plain", "bad \xFF\xFE byte");
  EXPECT_EQ(run(get_projects_v2_projects_get(settings_)),
            "ResponseError(ResponseContent { status: 500, content: \"bad \xEF\xBF\xBD\xEF\xBF\xBD "
            "byte\", entity: None })");
}

// On success, an invalid byte at the end of a JSON string is replaced in the same way, and the
// record still decodes instead of failing.
TEST_F(OperationsTest, SuccessBodyWithInvalidUtf8IsReadWithReplacements) {
  server_.respond(200, "application/json",
                  "[{\"fid\":\"p\",\"name\":\"a\xC3\",\"created_at\":\"t\"}]");
  auto result = test::run_awaitable(io_, get_projects_v2_projects_get(settings_));
  ASSERT_TRUE(result.has_value()) << client_error_text(result.error());
  ASSERT_EQ(result->size(), 1u);
  // The lone byte 0xC3 becomes one replacement sequence right after "a".
  EXPECT_EQ((*result)[0].name, "a\xEF\xBF\xBD");
}

// error_path tells the test whether this status must give a ResponseError or "ok".
struct StatusCase {
  int status;
  bool error_path;
};

class StatusSplit : public OperationsTest, public ::testing::WithParamInterface<StatusCase> {};

// Every status gets the same "[]" body. On the error path that body becomes an UnknownValue array
// entity; on the success path it decodes as an empty project list.
TEST_P(StatusSplit, OnlyFourAndFiveHundredsAreErrors) {
  server_.respond(GetParam().status, "application/json", "[]");
  std::string result = run(get_projects_v2_projects_get(settings_));
  // The expected rendering is built from the case's status, so one line covers 400, 401 and 599.
  if (GetParam().error_path) {
    EXPECT_EQ(result,
              "ResponseError(ResponseContent { status: " + std::to_string(GetParam().status) +
                  ", content: \"[]\", entity: Some(UnknownValue(Array [])) })");
  } else {
    EXPECT_EQ(result, "ok");
  }
}

// The cases sit on both edges of the error range: 399 and 400 on one side, 599 and 600 on the
// other. A 302 and a 600 both read as success.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusSplit,
                         ::testing::Values(StatusCase{200, false}, StatusCase{302, false},
                                           StatusCase{399, false}, StatusCase{400, true},
                                           StatusCase{401, true}, StatusCase{599, true},
                                           StatusCase{600, false}));

struct ContentCase {
  std::string name;
  // When this is empty the response has no Content-Type header at all.
  std::string raw_content_type_header;  // whole header line, or empty for none
  std::string result;
};

class ContentTypes : public OperationsTest, public ::testing::WithParamInterface<ContentCase> {};

// The response is written raw, so a case can leave the header out or send it twice; Content-Length
// 2 matches the "[]" body.
TEST_P(ContentTypes, DecideWhetherTheBodyIsRead) {
  server_.respond("HTTP/1.1 200 OK\r\n" + GetParam().raw_content_type_header +
                  "Content-Length: 2\r\n\r\n[]");
  EXPECT_EQ(run(get_projects_v2_projects_get(settings_)), GetParam().result);
}

const std::string kRefusal = "Decode(Error(\"Received `";
const std::string kRefusalEnd =
    "` content type response that cannot be converted to `Vec<ProjectModel>`\", line: 0, column: "
    "0))";

// A media type is read only as application/json, with or without parameters, or as a +json suffix.
// Matching is case-sensitive, so "Application/JSON" is refused, and text/json is refused too. A
// missing header, or a value with non-ASCII bytes, is reported as application/octet-stream. When
// the header appears twice, the first one decides.
INSTANTIATE_TEST_SUITE_P(
    Classes, ContentTypes,
    ::testing::Values(
        ContentCase{"Json", "Content-Type: application/json; charset=utf-8\r\n", "ok"},
        ContentCase{"ProblemJson", "Content-Type: application/problem+json\r\n", "ok"},
        ContentCase{"Text", "Content-Type: text/plain; charset=utf-8\r\n",
                    kRefusal + "text/plain" + kRefusalEnd},
        ContentCase{"UpperCase", "Content-Type: Application/JSON\r\n",
                    kRefusal + "Application/JSON" + kRefusalEnd},
        ContentCase{"TextJson", "Content-Type: text/json\r\n",
                    kRefusal + "text/json" + kRefusalEnd},
        ContentCase{"Missing", "", kRefusal + "application/octet-stream" + kRefusalEnd},
        ContentCase{"NonAscii", "Content-Type: application/json; x=\xC3\xA9\r\n",
                    kRefusal + "application/octet-stream" + kRefusalEnd},
        ContentCase{"FirstOfTwo", "Content-Type: text/html\r\nContent-Type: application/json\r\n",
                    kRefusal + "text/html" + kRefusalEnd}),
    [](const auto& test) { return test.param.name; });

TEST_F(OperationsTest, JsonThatDoesNotReadIsADecodeErrorWithPosition) {
  server_.respond(200, "application/json", "{\"data\":[]}");
  EXPECT_EQ(run(get_projects_v2_projects_get(settings_)),
            "Decode(Error(\"invalid type: map, expected a sequence\", line: 1, column: 0))");
}

// The responses are queued and served in order, one per call. Cancel succeeds on a 204 with no
// content type, on a 200 with HTML, and on a body shorter than its Content-Length, because a
// success body is never read.
TEST_F(OperationsTest, CancelSucceedsWithoutReadingASuccessBody) {
  server_.respond(204, "", "");
  server_.respond(200, "text/html", "<p>not read</p>");
  // The same cut-short body makes the projects call fail with a Transport Body error, as the test
  // further down shows; here it is ignored.
  server_.respond("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nConnection: close\r\n\r\ncut short");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run(cancel_bid_v2_spot_bids_bid_fid_delete(settings_, "b1")), "ok") << i;
  }
}

// Cancel does read the entity when the status is an error: an empty object fits Status422 with no
// detail, while a string detail falls back to UnknownValue.
TEST_F(OperationsTest, CancelFailureReadsTheEntity) {
  server_.respond(422, "application/json", "{}");
  server_.respond(404, "application/json", R"({"detail":"Not Found"})");
  EXPECT_EQ(
      run(cancel_bid_v2_spot_bids_bid_fid_delete(settings_, "b1")),
      R"(ResponseError(ResponseContent { status: 422, content: "{}", entity: Some(Status422(HttpValidationError { detail: None })) }))");
  EXPECT_EQ(
      run(cancel_bid_v2_spot_bids_bid_fid_delete(settings_, "b1")),
      R"(ResponseError(ResponseContent { status: 404, content: "{\"detail\":\"Not Found\"}", entity: Some(UnknownValue(Object {"detail": String("Not Found")})) }))");
}

// A success body that ends before its declared length is a transport error of kind Body, not a
// decode error. The error carries the full request URL.
TEST_F(OperationsTest, BodyCutShortOnASuccessIsTransport) {
  server_.respond(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 99\r\n"
      "Connection: close\r\n\r\n[]");
  std::string result = run(get_projects_v2_projects_get(settings_));
  // Only the prefix is compared, because the cause text comes from the HTTP layer.
  EXPECT_TRUE(result.starts_with("Transport(HttpError { kind: Body, url: \"" + server_.base_url() +
                                 "/v2/projects\", cause: "))
      << result;
}

// A token containing a line break cannot become a header value. Building the request fails with
// kind Builder before any connection opens, so the injected header is never sent.
TEST_F(OperationsTest, TokenWithLineBreakFailsWithNothingSent) {
  settings_.bearer_token = "secret\nX-Injected: 1";
  std::string result = run(get_projects_v2_projects_get(settings_));
  EXPECT_EQ(result, "Transport(HttpError { kind: Builder, url: \"" + server_.base_url() +
                        "/v2/projects\", cause: \"invalid value for header Authorization\" })");
  // No connection was accepted, which shows the failure came before anything was sent.
  EXPECT_EQ(server_.connections(), 0u);
}

// A refused connection is a transport error of kind Connect. Its URL includes the query string,
// and its text never contains the bearer token.
TEST_F(OperationsTest, RefusedConnectionIsTransportWithUrlAndCause) {
  // test::unused_local_port supplies the port for the base URL, and the expected error kind for a
  // request sent there is Connect.
  settings_.base_url = "http://127.0.0.1:" + std::to_string(test::unused_local_port());
  std::string result = run(get_bids_v2_spot_bids_get(settings_, {.project = "p"}));
  EXPECT_TRUE(result.starts_with("Transport(HttpError { kind: Connect, url: \"" +
                                 settings_.base_url + "/v2/spot/bids?project=p\", cause: \""))
      << result;
  // "tok" is the token set by the fixture, so finding it anywhere in the rendering would mean a
  // credential leaked into the error.
  EXPECT_EQ(result.find("tok"), std::string::npos);
}

// Ten requests in a row through the same settings, and so the same HTTP client, must reuse one
// kept-alive connection instead of opening a new one for each page.
TEST_F(OperationsTest, ManyPagesShareOneConnection) {
  for (int i = 0; i < 10; ++i) server_.respond(200, "application/json", R"({"data":[]})");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(run(get_instances_v2_instances_get(settings_, {.project = "p"})), "ok");
  }
  EXPECT_EQ(server_.connections(), 1u);
}

}  // namespace
}  // namespace qcli::client
