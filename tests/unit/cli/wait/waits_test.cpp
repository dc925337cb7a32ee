// The two waits on a shortened clock: against the real fake service, whose bid changes as the wait
// polls it, and the recording ssh stand-in first on the PATH. Where a test needs something under
// way when the wait gives up, it ends the wait's time itself once that is so, whatever the speed
// of the machine.

#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include "../api/fake_service.h"
#include "../scratch_files.h"
#include "base/try.h"
#include "captured_stdout.h"
#include "cli/api/settings.h"
#include "cli/runtime.h"
#include "cli/wait/status_line.h"
#include "cli/wait/timed_waits.h"
#include "stalling_server.h"

namespace qcli::wait {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using nlohmann::json;
using qcli::testing::CapturedStdout;
using qcli::testing::FakeService;

constexpr const char* kOpening = "Waiting for instance(s) to start... (press Ctrl+C to cancel)\n";
constexpr const char* kSshOpening =
    "Waiting for SSH to become available... (press Ctrl+C to cancel)";

json bid(const std::string& status, int quantity) {
  return {{"fid", "b1"},
          {"name", "my-bid"},
          {"project", "p1"},
          {"created_by", "tm1"},
          {"created_at", "2024-05-01T10:00:00Z"},
          {"deactivated_at", nullptr},
          {"limit_price", "2.00"},
          {"instance_quantity", quantity},
          {"instance_type", "it1"},
          {"region", "r1"},
          {"instances", json::array()},
          {"launch_specification", {{"volumes", json::array()}, {"ssh_keys", json::array()}}},
          {"status", status}};
}

json node(const std::string& fid, std::optional<std::string> destination) {
  return {{"fid", fid},
          {"name", fid},
          {"project", "p1"},
          {"created_at", "2024-05-01T10:05:00Z"},
          {"created_by", "tm1"},
          {"instance_type", "it1"},
          {"region", "r1"},
          {"bid", "b1"},
          {"reservation", nullptr},
          {"ssh_destination", destination ? json(*destination) : json(nullptr)},
          {"private_ip", nullptr},
          {"status", "STATUS_RUNNING"}};
}

// The elapsed text of every status line made uniform: the clock is real, only its limits are short.
std::string uniform_elapsed(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\[\d\d:\d\d\])"), "[mm:ss]");
}

std::string status_line(const char* frame, const std::string& text) {
  return std::string("\r\x1b[K") + frame + " [mm:ss] " + text;
}

// How many times the status line was drawn.
std::size_t status_lines(const std::string& printed) {
  std::size_t count = 0;
  for (std::size_t at = printed.find("\r\x1b[K"); at != std::string::npos;
       at = printed.find("\r\x1b[K", at + 1))
    ++count;
  return count;
}

// What a wait that gave up after `cycles` cycles showed: the opening, a status line per cycle with
// the frames in turn, and the line end that closes the last one.
std::string timed_out_output(const std::string& opening, std::size_t cycles,
                             const std::string& text) {
  std::string out = opening;
  for (std::size_t i = 0; i < cycles; ++i)
    out += status_line(SPINNER_FRAMES[i % SPINNER_FRAMES.size()].view().data(), text);
  return out + "\n";
}

// The environment of one test, put back afterwards.
class Environment {
 public:
  void set(const char* name, const std::string& value) {
    saved_.emplace_back(name,
                        ::getenv(name) ? std::optional<std::string>(::getenv(name)) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first, it->second->c_str(), 1);
      else
        ::unsetenv(it->first);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// What the test waits for before it ends a wait's time; it is shown what the wait printed so far.
using TimeUpOnce = std::function<bool(const std::string& printed)>;

// A limit no run reaches: the tests that give up end the time themselves, and this only bounds a
// run in which what they wait for never happens. Past the stalling servers' hold, so that a wait
// that outlived the end of its time does not pass for one ended by it.
constexpr auto kNoLimit = 90s;

// Ends the time of `clock` once `happened` holds, looking again after each short pause on the loop.
asio::awaitable<void> expire_when(WaitClock& clock, const CapturedStdout& out,
                                  TimeUpOnce happened) {
  asio::steady_timer pause(co_await asio::this_coro::executor);
  while (!happened(out.so_far())) {
    pause.expires_after(10ms);
    co_await pause.async_wait(asio::use_awaitable);
  }
  clock.expire();
}

// Runs `wait` to its end on `clock`, capturing what it prints; with `time_up_once`, the test ends
// the time itself once that holds.
template <class T>
std::pair<T, std::string> run_wait(WaitClock& clock, TimeUpOnce time_up_once,
                                   std::function<asio::awaitable<T>()> wait) {
  Runtime runtime;
  start_workers(runtime.context());
  CapturedStdout out;
  if (time_up_once)
    asio::co_spawn(runtime.context(), expire_when(clock, out, std::move(time_up_once)),
                   asio::detached);
  auto result = runtime.block_on(wait());
  return {std::move(result), uniform_elapsed(out.text())};
}

struct Outcome {
  CommandResult<bool> result;
  std::string printed;
};

// The wait for bid b1 of the service at `url`.
Outcome wait_for_bid(const std::string& url, std::optional<std::int32_t> expected,
                     WaitTiming timing, TimeUpOnce time_up_once = {}) {
  Environment env;
  env.set("QUARN_API_URL", url);
  env.set("QUARN_API_KEY", "test-api-key");
  WaitClock clock(timing);
  auto [result, printed] =
      run_wait<CommandResult<bool>>(clock, std::move(time_up_once), [&]() -> api::Task<bool> {
        auto settings = co_await api::build_api_config();
        QCLI_CO_TRY(settings);
        co_return co_await wait_for_instances(std::move(*settings), "b1", "my-bid", expected,
                                              clock);
      });
  return {std::move(result), std::move(printed)};
}

constexpr WaitTiming kQuick{20ms, 30s};

TEST(WaitForInstances, FollowsTheBidUntilItsInstancesAreReady) {
  FakeService fake(json{{"bids", {bid("Open", 2)}}}, 1);
  // Second poll: allocated, two instances listed, one reachable (an empty destination is none);
  // third poll: both reachable.
  fake.schedule({{"path", "/v2/spot/bids/b1"},
                 {"after", 1},
                 {"collection", "bids"},
                 {"record", {{"fid", "b1"}, {"status", "Allocated"}}}});
  fake.schedule({{"path", "/v2/instances"},
                 {"after", 1},
                 {"collection", "instances"},
                 {"record", node("i1", "203.0.113.1")}});
  fake.schedule({{"path", "/v2/instances"},
                 {"after", 1},
                 {"collection", "instances"},
                 {"record", node("i2", "")}});
  fake.schedule({{"path", "/v2/instances"},
                 {"after", 3},
                 {"collection", "instances"},
                 {"record", {{"fid", "i2"}, {"ssh_destination", "203.0.113.2"}}}});

  auto [result, printed] = wait_for_bid(fake.url(), std::nullopt, kQuick);

  ASSERT_TRUE(result) << result.error().message();
  EXPECT_FALSE(*result);
  EXPECT_EQ(printed, kOpening + status_line("\u280b", "Open | Instances: 0/2") +
                         status_line("\u2819", "Allocated | Instances: 1/2 (1 provisioning)") +
                         status_line("\u2839", "Allocated | Instances: 2/2") +
                         "\n\nAll 2 instance(s) are now running!\n"
                         "Use 'qcli ssh my-bid' to connect.\n");
  // Each cycle: the bid, then its instances page by page (one a page here) for its own project.
  std::vector<std::string> requests;
  for (const auto& request : fake.log())
    requests.push_back(request["path"].get<std::string>() + "?" +
                       request["raw_query"].get<std::string>());
  const std::string instances = "/v2/instances?project=p1&bid_fid_in=b1";
  EXPECT_EQ(requests, (std::vector<std::string>{
                          "/v2/spot/bids/b1?", instances, "/v2/spot/bids/b1?", instances,
                          "/v2/instances?next_cursor=%22cursor-1%22&project=p1&bid_fid_in=b1",
                          "/v2/spot/bids/b1?", instances,
                          "/v2/instances?next_cursor=%22cursor-1%22&project=p1&bid_fid_in=b1"}));
}

TEST(WaitForInstances, ATerminatedBidEndsTheWaitWithTrueEvenWithItsInstancesReady) {
  FakeService fake({{"bids", {bid("Terminated", 1)}}, {"instances", {node("i1", "203.0.113.1")}}});
  auto [result, printed] = wait_for_bid(fake.url(), std::nullopt, kQuick);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_TRUE(*result);
  EXPECT_EQ(printed, kOpening + status_line("\u280b", "Terminated | Instances: 1/1") + "\n");
}

TEST(WaitForInstances, TheCallersCountWinsOverTheBids) {
  FakeService fake({{"bids", {bid("Allocated", 5)}},
                    {"instances", {node("i1", "h1"), node("i2", "h2"), node("i3", "h3")}}});
  auto [result, printed] = wait_for_bid(fake.url(), 2, kQuick);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_FALSE(*result);
  EXPECT_EQ(printed, kOpening + status_line("\u280b", "Allocated | Instances: 3/2") +
                         "\n\nAll 3 instance(s) are now running!\n"
                         "Use 'qcli ssh my-bid' to connect.\n");
}

TEST(WaitForInstances, GivesUpAfterItsLimit) {
  FakeService fake(json{{"bids", {bid("Open", 1)}}});
  // The time ends once the second cycle has begun: the first one has drawn its line by then.
  auto [result, printed] =
      wait_for_bid(fake.url(), std::nullopt, WaitTiming{40ms, kNoLimit},
                   [&fake](const std::string&) { return fake.log().size() >= 3; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for instances to start (10 minutes)");
  // Each finished cycle drew a line; one cut short at the limit made one or two requests more.
  const std::size_t cycles = status_lines(printed);
  const std::size_t requests = fake.log().size();
  EXPECT_GE(cycles, 1u);
  EXPECT_TRUE(requests >= 2 * cycles && requests <= 2 * cycles + 2) << requests;
  EXPECT_EQ(printed, timed_out_output(kOpening, cycles, "Open | Instances: 0/1"));
}

// No child of the test process is left, running or unreaped.
bool no_children_left() {
  return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(WaitForInstances, AServiceThatNeverAnswersIsGivenUpOnAtTheLimit) {
  qcli::testing::StallingServer service("");  // reads the request, never answers
  // The time ends once the first request's connection is held by the service.
  auto [result, printed] = wait_for_bid(
      "http://127.0.0.1:" + std::to_string(service.port()), std::nullopt,
      WaitTiming{20ms, kNoLimit}, [&service](const std::string&) { return service.accepted(); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for instances to start (10 minutes)");
  EXPECT_EQ(printed, std::string(kOpening) + "\n");
  // The request in flight was abandoned at the limit, its connection closed by us.
  EXPECT_TRUE(service.accepted());
  EXPECT_TRUE(service.client_closed());
}

TEST(WaitForInstances, AServiceErrorEndsTheWaitAtOnce) {
  FakeService fake(json{{"bids", {bid("Open", 1)}}});
  fake.inject({{"path", "/v2/instances"},
               {"status", 503},
               {"content_type", "text/plain"},
               {"body", "busy"}});
  auto [result, printed] = wait_for_bid(fake.url(), std::nullopt, kQuick);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(),
            "ResponseError(ResponseContent { status: 503, content: \"busy\", entity: None })");
  EXPECT_EQ(printed, kOpening);
}

// The recording ssh stand-in first on the PATH, logging to a scratch file, following `plan`.
class FakeSsh {
 public:
  explicit FakeSsh(const json& plan) {
    env_.set("PATH", std::string(QCLI_E2E_DIR) + "/bin:" + ::getenv("PATH"));
    env_.set("QCLI_FAKE_SSH_LOG", dir_.path("ssh.log"));
    env_.set("QCLI_FAKE_SSH_PLAN", plan.dump());
  }

  // Calls that have logged themselves; a line still being written is not counted.
  std::size_t started() const {
    std::ifstream in(dir_.path("ssh.log"));
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  }

  std::vector<json> calls() const {
    std::vector<json> out;
    std::ifstream in(dir_.path("ssh.log"));
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }

 private:
  qcli::testing::ScratchDir dir_;
  Environment env_;
};

struct SshOutcome {
  CommandResult<void> result;
  std::string printed;
};

SshOutcome probe_until_ready(const std::string& destination, WaitTiming timing,
                             TimeUpOnce time_up_once = {}) {
  auto host = process::SshHost::from(destination);
  EXPECT_TRUE(host) << destination;
  WaitClock clock(timing);
  auto [result, printed] = run_wait<CommandResult<void>>(
      clock, std::move(time_up_once), [&] { return wait_for_ssh(*host, clock); });
  return {std::move(result), std::move(printed)};
}

TEST(WaitForSsh, ProbesUntilTheHostAcceptsALogin) {
  FakeSsh ssh(json{{"ubuntu@203.0.113.9", json::array({json{{"status", 255}}, json{{"status", 255}},
                                                       json{{"status", 0}}})}});
  auto [result, printed] = probe_until_ready("203.0.113.9", kQuick);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(printed, kSshOpening + status_line("\u280b", "Waiting for SSH on 203.0.113.9...") +
                         status_line("\u2819", "Waiting for SSH on 203.0.113.9...") +
                         "\r\x1b[KSSH is ready!\n");
  const auto calls = ssh.calls();
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& call : calls) {
    EXPECT_TRUE(call["accepted"]) << call.dump();
    EXPECT_EQ(call["args"],
              json({"-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new", "-o",
                    "BatchMode=yes", "ubuntu@203.0.113.9", "true"}));
  }
}

TEST(WaitForSsh, AHostReadyAtOnceShowsOnlyTheOpeningAndReady) {
  FakeSsh ssh(json{{"*", json{{"status", 0}}}});
  auto [result, printed] = probe_until_ready("h.example", kQuick);
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(printed, std::string(kSshOpening) + "\r\x1b[KSSH is ready!\n");
}

TEST(WaitForSsh, GivesUpAfterItsLimit) {
  const json refused{{"status", 255}, {"stderr", "Connection refused\n"}};
  const qcli::testing::ScratchDir scratch;  // "never" is never created there
  FakeSsh ssh(json{{"ubuntu@203.0.113.9",
                    json::array({refused, refused, json{{"wait_for", scratch.path("never")}}})}});
  // The time ends while the third probe is under way.
  auto [result, printed] =
      probe_until_ready("203.0.113.9", WaitTiming{30ms, kNoLimit},
                        [&ssh](const std::string&) { return ssh.started() >= 3; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for SSH to become available (2 minutes)");
  // Each finished probe drew a line; the one cut short at the limit drew none.
  EXPECT_EQ(printed, timed_out_output(kSshOpening, 2, "Waiting for SSH on 203.0.113.9..."));
  EXPECT_EQ(ssh.calls().size(), 3u);
  EXPECT_TRUE(no_children_left());
}

// The limit on the steady clock, with nothing ended by the test: a probe that never finishes draws
// no line, and is ended and reaped at the limit.
TEST(WaitForSsh, TheLimitEndsAProbeThatNeverFinishes) {
  const qcli::testing::ScratchDir scratch;  // "never" is never created there
  FakeSsh ssh(json{{"*", json{{"wait_for", scratch.path("never")}}}});
  auto [result, printed] = probe_until_ready("203.0.113.9", WaitTiming{30ms, 300ms});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for SSH to become available (2 minutes)");
  EXPECT_EQ(printed, std::string(kSshOpening) + "\n");
  EXPECT_LE(ssh.started(), 1u);  // ended while it was starting, it may have logged nothing
  EXPECT_TRUE(no_children_left());
}

// The real client against a host that accepts, sends its banner and then says nothing more: the
// probe would wait for the key exchange for ever, its connection time-out long past.
TEST(WaitForSsh, AProbeInFlightAtTheLimitIsEndedAndReaped) {
  qcli::testing::StallingServer host("SSH-2.0-OpenSSH_9.2p1 stall\r\n");
  FakeSsh ssh(json{{"*", json{{"real_port", host.port()}}}});
  // The time ends once the probe's connection is held by the host.
  auto [result, printed] =
      probe_until_ready("127.0.0.1", WaitTiming{30ms, kNoLimit},
                        [&host](const std::string&) { return host.accepted(); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for SSH to become available (2 minutes)");
  EXPECT_EQ(printed, std::string(kSshOpening) + "\n");
  ASSERT_EQ(ssh.calls().size(), 1u);
  EXPECT_TRUE(host.accepted());
  EXPECT_TRUE(host.client_closed());
  EXPECT_TRUE(no_children_left());
}

TEST(WaitForSsh, WithoutAnSshProgramItWaitsUntilTheLimit) {
  qcli::testing::ScratchDir empty;
  Environment env;
  env.set("PATH", empty.path(""));
  // The time ends once a probe that could not start has been followed by another.
  auto [result, printed] =
      probe_until_ready("h.example", WaitTiming{30ms, kNoLimit},
                        [](const std::string& so_far) { return status_lines(so_far) >= 2; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "Timeout waiting for SSH to become available (2 minutes)");
  const std::size_t lines = status_lines(printed);
  EXPECT_GE(lines, 2u);
  EXPECT_EQ(printed, timed_out_output(kSshOpening, lines, "Waiting for SSH on h.example..."));
}

}  // namespace
}  // namespace qcli::wait
