// The access layer against the real fake service: paging, limits, cursors, failures, fan-out
// order, settings from the environment and the timing records.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/fan_out.h"
#include "cli/api/join.h"
#include "cli/api/settings.h"
#include "cli/api/timing.h"
#include "cli/runtime.h"
#include "client/http/decode_offload.h"
#include "fake_service.h"

namespace qcli::api {
namespace {

namespace asio = boost::asio;

using nlohmann::json;
using qcli::testing::FakeService;

// Minimal project record as the fake serves it; the name is derived from the fid, so project("p1")
// is named name-p1.
json project(const std::string& fid) {
  return {{"fid", fid}, {"name", "name-" + fid}, {"created_at", "2023-01-10T09:00:00Z"}};
}

// A full bid record in which only the fid, its derived name and the project vary; the project
// defaults to p1, which the filtered listings below ask for.
json bid(const std::string& fid, const std::string& project_fid = "p1") {
  return {{"fid", fid},
          {"name", "name-" + fid},
          {"project", project_fid},
          {"created_by", "tm1"},
          {"created_at", "2023-03-01T10:00:00Z"},
          {"deactivated_at", nullptr},
          {"limit_price", "12.00"},
          {"instance_quantity", 1},
          {"instance_type", "it1"},
          {"region", "r1"},
          {"instances", json::array()},
          {"launch_specification",
           {{"volumes", json::array()},
            {"ssh_keys", json::array()},
            {"startup_script", nullptr},
            {"kubernetes_cluster", nullptr},
            {"image_version", nullptr},
            {"memory_gb", nullptr}}},
          {"status", "Open"}};
}

// An instance of the given project; every instance names bid b1 and runs in region r1.
json instance(const std::string& fid, const std::string& project_fid) {
  return {{"fid", fid},
          {"name", "name-" + fid},
          {"project", project_fid},
          {"created_at", "2023-03-01T10:05:00Z"},
          {"created_by", "tm1"},
          {"instance_type", "it1"},
          {"region", "r1"},
          {"bid", "b1"},
          {"reservation", nullptr},
          {"ssh_destination", "203.0.113.10"},
          {"private_ip", "10.0.0.10"},
          {"status", "STATUS_RUNNING"}};
}

// A cluster of the given project, named c- plus its fid, with empty key and instance lists.
json cluster(const std::string& fid, const std::string& project_fid) {
  return {{"fid", fid},
          {"project", project_fid},
          {"name", "c-" + fid},
          {"region", "r1"},
          {"created_at", "2023-02-01T08:00:00Z"},
          {"kube_host", nullptr},
          {"ssh_keys", json::array()},
          {"instances", json::array()},
          {"join_command", nullptr},
          {"status", "Available"},
          {"deleted_at", nullptr},
          {"k8s_version", "v1.29.4"}};
}

// Environment of one test: the service's URL and key, put back afterwards.
class ApiEnvironment {
 public:
  // Sets the two variables the settings are read from; a null key unsets the key variable instead,
  // which the missing-key test needs.
  ApiEnvironment(const std::string& url, const char* key = "test-api-key") {
    ::setenv("QUARN_API_URL", url.c_str(), 1);
    if (key)
      ::setenv("QUARN_API_KEY", key, 1);
    else
      ::unsetenv("QUARN_API_KEY");
  }
  // Both variables are removed whatever they held before the test, so no test leaves them set for
  // the next.
  ~ApiEnvironment() {
    ::unsetenv("QUARN_API_URL");
    ::unsetenv("QUARN_API_KEY");
  }
};

// Runs one access call on a real multi-threaded runtime, as a command would.
template <class T>
CommandResult<T> run(std::function<Task<T>(client::ApiSettings)> call) {
  Runtime runtime;
  // Workers are started before the settings are built, so the settings can take them for offloaded
  // decoding, as the decoding-thread test checks.
  start_workers(runtime.context());
  return runtime.block_on([&]() -> Task<T> {
    // A settings failure returns through QCLI_CO_TRY before call runs, so no request is sent.
    auto settings = co_await build_api_config();
    QCLI_CO_TRY(settings);
    co_return co_await call(std::move(*settings));
  }());
}

// Reduces bids to their fids so that a whole list compares in one assertion.
std::vector<std::string> fids(const std::vector<client::models::BidModel>& bids) {
  std::vector<std::string> out;
  for (const auto& b : bids) out.push_back(b.fid);
  return out;
}

// For each logged request, the next_cursor query value as logged, quotes included, or - when the
// request carried no cursor.
std::vector<std::string> cursors_sent(const json& log) {
  std::vector<std::string> out;
  for (const auto& request : log) {
    std::string cursor = "-";
    for (const auto& pair : request["query"])
      if (pair[0] == "next_cursor") cursor = pair[1];
    out.push_back(cursor);
  }
  return out;
}

json five_bids() {
  return {{"bids", {bid("b1"), bid("b2"), bid("b3"), bid("b4"), bid("b5")}}};
}

// Five bids in pages of two take three requests: the first without a cursor, then the cursors the
// fake returned after 2 and 4 bids, all over one connection.
TEST(Paging, FollowsEveryPageInOrderOverOneConnection) {
  FakeService fake(five_bids(), 2);
  ApiEnvironment env(fake.url());
  auto bids = run<std::vector<client::models::BidModel>>(
      [](auto s) { return list_bids(std::move(s), std::nullopt, std::nullopt, std::nullopt); });
  ASSERT_TRUE(bids) << bids.error().message();
  EXPECT_EQ(fids(*bids), (std::vector<std::string>{"b1", "b2", "b3", "b4", "b5"}));
  EXPECT_EQ(cursors_sent(fake.log()),
            (std::vector<std::string>{"-", "\"cursor-2\"", "\"cursor-4\""}));
  EXPECT_EQ(fake.connections(), 1);
}

// With a limit the returned cursor is not followed: one request goes out, and only the first page
// of 2 comes back though the limit is 3.
TEST(Paging, LimitSendsOneRequestWhateverTheCursor) {
  FakeService fake(five_bids(), 2);
  ApiEnvironment env(fake.url());
  auto bids = run<std::vector<client::models::BidModel>>(
      [](auto s) { return list_bids(std::move(s), "p1", "Open", 3); });
  ASSERT_TRUE(bids) << bids.error().message();
  auto log = fake.log();
  ASSERT_EQ(log.size(), 1u);
  // The status filter is sent as a JSON string, quoted and percent-encoded, while project and
  // limit go bare.
  EXPECT_EQ(log[0]["raw_query"], "project=p1&status=%22Open%22&limit=3");
  EXPECT_EQ(fids(*bids), (std::vector<std::string>{"b1", "b2"}));
}

// An empty next_cursor still counts as a cursor: the client asks again with it, sent as a quoted
// empty string ahead of the name filter.
TEST(Paging, AnEmptyCursorIsSentBack) {
  FakeService fake(five_bids(), 0);
  fake.inject({{"path", "/v2/spot/bids"},
               {"times", 1},
               {"status", 200},
               {"content_type", "application/json"},
               {"body_json", {{"data", {bid("b9")}}, {"next_cursor", ""}}}});
  ApiEnvironment env(fake.url());
  auto bids = run<std::vector<client::models::BidModel>>(
      [](auto s) { return find_bids_by_name(std::move(s), "x"); });
  ASSERT_TRUE(bids) << bids.error().message();
  auto log = fake.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1]["raw_query"], "next_cursor=%22%22&name=x");
  EXPECT_EQ(bids->front().fid, "b9");
}

// The pages gather into one result, so the 502 on the second page turns the whole call into that
// error and the first page's instances are not returned.
TEST(Paging, AFailureOnPageTwoLosesPageOne) {
  FakeService fake(
      {{"instances", {instance("i1", "p1"), instance("i2", "p1"), instance("i3", "p1")}}}, 2);
  fake.inject({{"path", "/v2/instances"},
               {"query", {{"next_cursor", "\"cursor-2\""}}},
               {"status", 502},
               {"content_type", "text/plain"},
               {"body", "upstream down"}});
  ApiEnvironment env(fake.url());
  auto entries =
      run<std::vector<InstanceEntry>>([](auto s) { return list_instances(std::move(s), "p1"); });
  ASSERT_FALSE(entries);
  EXPECT_EQ(
      entries.error().message(),
      "ResponseError(ResponseContent { status: 502, content: \"upstream down\", entity: None })");
}

// Each entry pairs the instance with the project fid passed to list_instances, here p1.
TEST(Paging, InstanceEntriesCarryTheProjectAsGiven) {
  FakeService fake({{"instances", {instance("i1", "p1"), instance("i2", "p1")}}}, 1);
  ApiEnvironment env(fake.url());
  auto entries =
      run<std::vector<InstanceEntry>>([](auto s) { return list_instances(std::move(s), "p1"); });
  ASSERT_TRUE(entries) << entries.error().message();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[1].instance.fid, "i2");
  EXPECT_EQ((*entries)[1].project, "p1");
}

// Three projects, each with one cluster named after it, for the fan-out tests.
json three_projects_with_clusters() {
  return {{"projects", {project("p1"), project("p2"), project("p3")}},
          {"clusters", {cluster("c1", "p1"), cluster("c2", "p2"), cluster("c3", "p3")}}};
}

// Pages of several hundred kilobytes are read on the worker pool; the command's coroutine carries
// on where it was, on the thread that drives the runtime, with every record read.
TEST(Paging, LargePagesAreReadOffTheLoopAndTheCommandResumesOnIt) {
  json bids = json::array();
  for (int i = 0; i < 1500; ++i) bids.push_back(bid("b" + std::to_string(i)));
  // 1500 bids in pages of 600 take three requests, the last page holding 300.
  FakeService fake({{"bids", bids}}, 600);  // pages of 600 bids
  ApiEnvironment env(fake.url());
  // The thread driving block_on; both resumptions must land back on it.
  const auto caller = std::this_thread::get_id();
  std::vector<std::thread::id> resumed_on;
  auto listed = run<std::vector<client::models::BidModel>>(
      [&](auto s) -> Task<std::vector<client::models::BidModel>> {
        auto first = co_await list_bids(s, std::nullopt, std::nullopt, 600);
        resumed_on.push_back(std::this_thread::get_id());
        if (!first) co_return first;
        auto all = co_await list_bids(std::move(s), std::nullopt, std::nullopt, std::nullopt);
        resumed_on.push_back(std::this_thread::get_id());
        co_return all;
      });
  ASSERT_TRUE(listed) << listed.error().message();
  ASSERT_EQ(listed->size(), 1500u);
  EXPECT_EQ(listed->front().fid, "b0");
  EXPECT_EQ(listed->back().fid, "b1499");
  EXPECT_EQ(listed->back().launch_specification.volumes.size(), 0u);
  // After each awaited listing the coroutine runs on the caller's thread again, though the pages
  // were read elsewhere.
  EXPECT_EQ(resumed_on, (std::vector<std::thread::id>{caller, caller}));
  // Checks the premise: 600 serialized bids exceed the offload threshold, so each full page really
  // was read on the worker pool.
  ASSERT_GT(bids[0].dump().size() * 600, client::http::kOffloadedBodyBytes);
}

// p1 and p2 are delayed by 300 and 150 ms so that p3 answers first; results still follow project
// order, and four requests went out, one for projects and one per project.
TEST(FanOut, ResultsComeInProjectOrderWhenTheLastAnswersFirst) {
  FakeService fake(three_projects_with_clusters());
  fake.inject(
      {{"path", "/v2/kubernetes/clusters"}, {"query", {{"project", "p1"}}}, {"latency_ms", 300}});
  fake.inject(
      {{"path", "/v2/kubernetes/clusters"}, {"query", {{"project", "p2"}}}, {"latency_ms", 150}});
  ApiEnvironment env(fake.url());
  auto clusters = run<std::vector<std::vector<client::models::KubernetesClusterModel>>>(
      [](auto s) -> Task<std::vector<std::vector<client::models::KubernetesClusterModel>>> {
        auto projects = co_await list_projects(s);
        QCLI_CO_TRY(projects);
        co_return co_await fetch_clusters_all_projects(s, *projects);
      });
  ASSERT_TRUE(clusters) << clusters.error().message();
  ASSERT_EQ(clusters->size(), 3u);
  EXPECT_EQ((*clusters)[0].at(0).fid, "c1");
  EXPECT_EQ((*clusters)[2].at(0).fid, "c3");
  EXPECT_EQ(fake.log().size(), 4u);
}

// Waits, blocking the loop thread, until the fake reports `count` aborted requests (at most 5 s).
std::size_t aborted_within_seconds(FakeService& fake, std::size_t count) {
  // Polls every 10 ms up to 500 times, returning whatever count was reached if it never gets
  // there.
  for (int i = 0; i < 500 && fake.aborted() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fake.aborted();
}

// p2's 500 comes while p3's request hangs, so the call can only end through p2's failure, without
// an answer from p3.
TEST(FanOut, TheFailingProjectDecidesTheError) {
  FakeService fake(three_projects_with_clusters());
  // p2 fails only once p3's request has come in, so that p3's is in flight, hung, when it does.
  fake.inject(
      {{"path", "/v2/kubernetes/clusters"},
       {"query", {{"project", "p2"}}},
       {"after_request", {{"path", "/v2/kubernetes/clusters"}, {"query", {{"project", "p3"}}}}},
       {"status", 500},
       {"content_type", "text/plain"},
       {"body", "p2 broke"}});
  // hang keeps p3's request open without ever replying.
  fake.inject(
      {{"path", "/v2/kubernetes/clusters"}, {"query", {{"project", "p3"}}}, {"hang", true}});
  ApiEnvironment env(fake.url());
  auto clusters = run<std::vector<std::vector<client::models::KubernetesClusterModel>>>(
      [](auto s) -> Task<std::vector<std::vector<client::models::KubernetesClusterModel>>> {
        auto projects = co_await list_projects(s);
        QCLI_CO_TRY(projects);
        co_return co_await fetch_clusters_all_projects(s, *projects);
      });
  // The hung request of p3 is abandoned: the failure of p2 ends the wait.
  ASSERT_FALSE(clusters);
  // The error is p2's, with its status and plain-text body in the client's fixed error form.
  EXPECT_EQ(clusters.error().message(),
            "ResponseError(ResponseContent { status: 500, content: \"p2 broke\", entity: None })");
}

// Fails once the fake has received a request for each of `projects`, looking between short waits
// on the loop so that the requests go out meanwhile.
Task<int> fail_once_received(FakeService& fake, std::vector<std::string> projects) {
  // A timer on the coroutine's own executor, so each wait hands the loop back to the other
  // requests instead of blocking it.
  asio::steady_timer timer(co_await asio::this_coro::executor);
  for (;;) {
    std::size_t received = 0;
    for (const auto& request : fake.log())
      for (const auto& pair : request["query"])
        if (pair[0] == "project" && std::ranges::count(projects, pair[1].get<std::string>()) > 0)
          ++received;
    // Once each listed project has a logged request, it fails with stop here, which makes the join
    // fail while both slow requests are still pending.
    if (received >= projects.size()) co_return command_error("stop here");
    timer.expires_after(std::chrono::milliseconds(10));
    co_await timer.async_wait(asio::use_awaitable);
  }
}

// The join closes the connections of the requests it cancelled before it returns: the loop does
// nothing more once it has (this test holds it), yet the fake sees both slow requests aborted.
TEST(FanOut, AFailureAbortsTheSlowRequestsBeforeTheJoinReturns) {
  // p1 and p3 are delayed 30 s, far longer than the test waits, so they can end only by being
  // aborted.
  FakeService fake(three_projects_with_clusters());
  for (const char* slow : {"p1", "p3"}) {
    fake.inject({{"path", "/v2/kubernetes/clusters"},
                 {"query", {{"project", slow}}},
                 {"latency_ms", 30000}});
  }
  ApiEnvironment env(fake.url());
  std::size_t aborted = 0;
  auto outcome = run<void>([&](auto s) -> Task<void> {
    auto first = list_clusters(s, "p1");
    auto third = list_clusters(s, "p3");
    auto stop = fail_once_received(fake, {"p1", "p3"});
    auto joined = co_await join_each(std::move(first), std::move(third), std::move(stop));
    // Runs right after the join with no co_await before it, so the loop thread is blocked here and
    // can close nothing now: any abort counted must have happened before the join returned.
    aborted = aborted_within_seconds(fake, 2);
    QCLI_CO_TRY(joined);
    co_return CommandResult<void>{};
  });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message(), "stop here");
  EXPECT_EQ(aborted, 2u);
}

// p1 is delayed and p2 fails with a 404, yet the stream yields p1's clusters, then p2's failure,
// then p3's, in project order.
TEST(FanOut, OrderedStreamYieldsEachProjectInOrderFailuresIncluded) {
  FakeService fake(three_projects_with_clusters());
  fake.inject(
      {{"path", "/v2/kubernetes/clusters"}, {"query", {{"project", "p1"}}}, {"latency_ms", 200}});
  fake.inject({{"path", "/v2/kubernetes/clusters"},
               {"query", {{"project", "p2"}}},
               {"status", 404},
               {"content_type", "application/json"},
               {"body", "{\"detail\":\"Not Found\"}"}});
  ApiEnvironment env(fake.url());
  auto outcome = run<std::vector<std::string>>([](auto s) -> Task<std::vector<std::string>> {
    auto projects = co_await list_projects(s);
    QCLI_CO_TRY(projects);
    auto stream = co_await collect_project_futures(s, *projects);
    std::vector<std::string> seen;
    // next gives an empty optional when the stream ends; each item is itself a result, a failure
    // or one project's clusters.
    while (auto item = co_await stream.next())
      seen.push_back(*item ? (*item)->at(0).fid : "failed");
    co_return seen;
  });
  ASSERT_TRUE(outcome) << outcome.error().message();
  EXPECT_EQ(*outcome, (std::vector<std::string>{"c1", "failed", "c3"}));
}

// With the key variable unset, the settings fail with this message and the fake logs no request.
TEST(Settings, MissingKeyFailsBeforeAnyRequest) {
  FakeService fake(five_bids());
  ApiEnvironment env(fake.url(), nullptr);
  auto bids = run<std::vector<client::models::BidModel>>(
      [](auto s) { return list_bids(std::move(s), std::nullopt, std::nullopt, std::nullopt); });
  ASSERT_FALSE(bids);
  EXPECT_EQ(bids.error().message(), "QUARN_API_KEY environment variable not set");
  EXPECT_TRUE(fake.log().empty());
}

// The base URL and path are joined without trimming, so a trailing slash yields //v2/projects,
// which no route serves, and the empty key still goes out as a bare Bearer prefix.
TEST(Settings, TrailingSlashGivesTwoSlashesAndEmptyKeyIsSent) {
  FakeService fake({{"projects", {project("p1")}}}, 0, "");
  ApiEnvironment env(fake.url() + "/", "");
  auto projects = run<std::vector<client::models::ProjectModel>>(
      [](auto s) { return list_projects(std::move(s)); });
  auto log = fake.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["path"], "//v2/projects");
  EXPECT_EQ(log[0]["headers"]["authorization"], "Bearer ");
  EXPECT_EQ(fake.take_problems(), json::array({"no route serves GET //v2/projects (404)"}));
}

// The thread a command's settings decode large responses on: the caller's own without workers.
std::thread::id decoding_thread(bool with_workers) {
  // The URL only has to be well formed; nothing here sends a request to it.
  ApiEnvironment env("http://127.0.0.1:9");
  Runtime runtime;
  if (with_workers) start_workers(runtime.context());
  auto thread = runtime.block_on([]() -> Task<std::thread::id> {
    auto settings = co_await build_api_config();
    QCLI_CO_TRY(settings);
    // run_offloaded runs the lambda where the settings' workers run it and returns that thread's
    // id.
    co_return co_await client::http::run_offloaded(settings->workers,
                                                   [] { return std::this_thread::get_id(); });
  }());
  EXPECT_TRUE(thread) << thread.error().message();
  return thread.value_or(std::thread::id{});
}

TEST(Settings, ACommandDecodesOnItsRuntimesWorkers) {
  // With workers started, decoding runs on another thread; without them it runs on the calling
  // thread itself.
  EXPECT_NE(decoding_thread(true), std::this_thread::get_id());
  EXPECT_EQ(decoding_thread(false), std::this_thread::get_id());
}

// The URL holds a byte that is not valid UTF-8; settings_from_environment is called directly, with
// no runtime, and the variables are removed before any assertion can return early.
TEST(Settings, InvalidUnicodeUrlIsRefusedWithTheQuotedValue) {
  ::setenv("QUARN_API_KEY", "k", 1);
  ::setenv("QUARN_API_URL", "http://x\xff/", 1);
  auto settings = settings_from_environment();
  ::unsetenv("QUARN_API_URL");
  ::unsetenv("QUARN_API_KEY");
  ASSERT_FALSE(settings);
  // Only the start of the message is checked, up to the valid part of the URL, so the quoted form
  // of the bad byte is not pinned here.
  EXPECT_EQ(
      settings.error().message().rfind("environment variable was not valid unicode: \"http://x", 0),
      0u);
}

TEST(Timing, OneDebugRecordPerPageWithTheLabel) {
  FakeService fake(five_bids(), 2);
  ApiEnvironment env(fake.url());
  std::mutex mutex;
  std::vector<std::string> records;
  // Catches debug records of the _qcli::api target only; the mutex guards records because the
  // runtime is multi-threaded and records may come from other threads.
  log::set_sink(
      [&](const log::Record& r) {
        if (r.target != std::string_view("_qcli::api")) return;
        std::lock_guard lock(mutex);
        records.emplace_back(r.message);
      },
      log::Level::Debug);
  auto bids = run<std::vector<client::models::BidModel>>(
      [](auto s) { return list_bids(std::move(s), "p1", "Open", std::nullopt); });
  // The sink is removed before the assertions, so nothing logs into records once this test is
  // over.
  log::set_sink({}, log::Level::Off);
  ASSERT_TRUE(bids) << bids.error().message();
  // Three pages give three records, each labelled with the path and filters as readable text, the
  // status shown without the quotes it is sent with.
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records)
    EXPECT_EQ(r.rfind("GET /v2/spot/bids?project=p1&status=Open took ", 0), 0u) << r;
}

// Each duration is shown in the largest unit it reaches at least one of, with two decimals:
// 340,070,000 ns is 340.07 ms, and 5 ns stays 5.00ns.
TEST(Timing, ElapsedTimesUseTheLargestFittingUnit) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(format_elapsed(nanoseconds(1'250'000'000)), "1.25s");
  EXPECT_EQ(format_elapsed(nanoseconds(340'070'000)), "340.07ms");
  EXPECT_EQ(format_elapsed(nanoseconds(12'000)), "12.00µs");
  EXPECT_EQ(format_elapsed(nanoseconds(5)), "5.00ns");
}

}  // namespace
}  // namespace qcli::api
