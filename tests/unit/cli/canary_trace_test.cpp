// The API key never reaches the connection trace, standard output, standard error or an error
// text: commands run through run_command, as the entry does, with a sink taking every record up
// to trace level, against the fake service expecting a canary key.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/fake_service.h"
#include "base/log.h"
#include "cli/run_command.h"
#include "cli/runtime.h"
#include "scratch_files.h"
#include "wait/captured_stdout.h"

namespace qcli {
namespace {

using nlohmann::json;

// Searched for verbatim in every captured output, so it must be a string no command prints for any
// other reason.
constexpr const char* kCanary = "qk-canary-7f3a9c2e51d04b88";

// Loads the shared create fixture and replaces its bids and instances with one bid "run" and its
// running instance, which point at each other through "instances" and "bid", so commands naming
// "run" resolve.
json fixture() {
  std::ifstream in(std::string(QCLI_E2E_DIR) + "/fixtures/instance_create.json");
  json data = json::parse(in);
  data["bids"] = json::array(
      {json{{"fid", "b_run"},
            {"name", "run"},
            {"project", "proj_ml"},
            {"created_by", "tm_alice"},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"deactivated_at", nullptr},
            {"limit_price", "2.00"},
            {"instance_quantity", 1},
            {"instance_type", "it_a100x8"},
            {"region", "us-central1-a"},
            {"instances", json::array({"i1"})},
            {"launch_specification", {{"volumes", json::array()}, {"ssh_keys", json::array()}}},
            {"status", "Allocated"}}});
  data["instances"] = json::array({json{{"fid", "i1"},
                                        {"name", "run-1"},
                                        {"project", "proj_ml"},
                                        {"created_at", "2024-05-01T10:05:00Z"},
                                        {"created_by", "tm_alice"},
                                        {"instance_type", "it_a100x8"},
                                        {"region", "us-central1-a"},
                                        {"bid", "b_run"},
                                        {"reservation", nullptr},
                                        {"ssh_destination", "203.0.113.1"},
                                        {"private_ip", nullptr},
                                        {"status", "STATUS_RUNNING"}}});
  return data;
}

// A row expects success unless fails is set.
struct Row {
  std::vector<std::string> words;
  bool fails = false;
  const char* broken_path = nullptr;  // a path the service answers with 500
};

TEST(CanaryKey, AppearsInNoTraceStreamOrErrorOfAnyCommand) {
  // Failing rows matter as much as passing ones, since their error texts are searched for the key
  // too.
  const std::vector<Row> rows = {
      {{"instance", "list"}},
      {{"instance", "list", "--json", "--all"}},
      {{"instance", "list"}, true, "/v2/spot/bids"},
      {{"instance", "info", "run", "--json"}},
      {{"instance", "info", "nope"}, true},
      {{"instance", "list-types", "-v"}},
      {{"instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "2",
        "--dry-run"}},
      {{"instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "2", "-n",
        "x"}},
      {{"instance", "create", "-i", "nope", "-r", "us-central1-a", "-m", "2"}, true},
      {{"instance", "delete", "run", "-y"}},
      {{"ssh", "run", "--show"}},
      {{"ssh", "nope"}, true},
      {{"k8s", "list", "--all"}},
      {{"k8s", "info", "train"}},
      {{"k8s", "ssh", "train", "--show"}},
      {{"k8s", "info", "nope"}, true},
  };
  // One HOME serves every row; ~/.ssh/id_ed25519.pub is given the public key the fixture records
  // under sshkey_laptop, when it has one.
  qcli::testing::ScratchDir home;
  std::filesystem::create_directories(home.path(".ssh"));
  {
    const json data = fixture();
    for (const auto& key : data["ssh_keys"])
      if (key["fid"] == "sshkey_laptop")
        std::ofstream(home.path(".ssh/id_ed25519.pub"))
            << key["public_key"].get<std::string>() << "\n";
  }
  for (const Row& row : rows) {
    const std::string name = ::testing::PrintToString(row.words);
    // A fresh service per row, so an injected 500 stays with its row.
    qcli::testing::FakeService fake(fixture(), 0, kCanary);
    if (row.broken_path != nullptr)
      fake.inject({{"path", row.broken_path}, {"status", 500}, {"body", "broken"}});
    ::setenv("QUARN_API_KEY", kCanary, 1);
    ::setenv("QUARN_API_URL", fake.url().c_str(), 1);
    ::setenv("HOME", home.path("").c_str(), 1);
    std::mutex mutex;
    std::vector<std::string> records;
    // The sink takes every record up to trace level into records; the mutex guards the vector
    // because start_workers may deliver records from other threads.
    log::set_sink(
        [&](const log::Record& r) {
          std::lock_guard lock(mutex);
          records.emplace_back(r.message);
        },
        log::Level::Trace);
    std::vector<std::string> argv{"qcli"};
    argv.insert(argv.end(), row.words.begin(), row.words.end());
    CommandResult<int> result = 0;
    std::string out, err;
    {
      qcli::testing::CapturedDescriptor captured_out(STDOUT_FILENO);
      qcli::testing::CapturedDescriptor captured_err(STDERR_FILENO);
      Runtime runtime;
      start_workers(runtime.context());
      result = runtime.block_on(run_command(argv));
      out = captured_out.text();
      err = captured_err.text();
    }
    // The sink refers to records and mutex, which end with this iteration, so it is cleared before
    // they go.
    log::set_sink({}, log::Level::Off);
    ::unsetenv("QUARN_API_KEY");
    ::unsetenv("QUARN_API_URL");

    // The error message is appended so a wrong outcome shows why.
    EXPECT_EQ(!result, row.fails) << name << (result ? "" : result.error().message());
    if (!result) {
      EXPECT_EQ(result.error().message().find(kCanary), std::string::npos) << name;
    }
    EXPECT_EQ(out.find(kCanary), std::string::npos) << name;
    EXPECT_EQ(err.find(kCanary), std::string::npos) << name;
    // The trace holds the requests' headers, the masked authorisation among them.
    bool authorised = false;
    for (const auto& record : records) {
      EXPECT_EQ(record.find(kCanary), std::string::npos) << name << ": " << record;
      authorised = authorised || record.find("uthorization") != std::string::npos;
    }
    EXPECT_TRUE(authorised) << name << ": no trace of the requests' headers";
  }
}

}  // namespace
}  // namespace qcli
