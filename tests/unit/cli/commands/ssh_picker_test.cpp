/*
 * Checks the SSH picker path when exactly one instance is running: the login line is printed
 * without a prompt, and the instances left out for their status are reported in a single debug
 * record. Each case runs the picker against a FakeService holding two projects, no instance types
 * and the case's instances. Meanwhile PickerRecords captures the log records of the picker's own
 * target.
 */
#include "cli/commands/ssh_picker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../lookup/service_harness.h"

namespace qcli::commands {
namespace {

using lookup::testing::json;
using lookup::testing::record;

// Builds an instance record whose name is its fid, so "run" is printed as the instance name.
json machine(const std::string& fid, const std::string& project, const std::string& status) {
  return record("instances",
                {{"fid", fid}, {"name", fid}, {"project", project}, {"status", status}});
}

// The records offered under the picker's own target while it lives.
class PickerRecords {
 public:
  // The sink keeps only records of the picker's target, at Debug and above. The mutex guards the
  // list between the sink's appends and messages().
  PickerRecords() {
    log::set_sink(
        [this](const log::Record& r) {
          if (r.target != std::string_view("_qcli::commands::ssh")) return;
          std::lock_guard lock(mutex_);
          messages_.emplace_back(r.message);
        },
        log::Level::Debug);
  }
  // Removes the sink and turns logging off, so no record reaches this object after it is
  // destroyed.
  ~PickerRecords() { log::set_sink({}, log::Level::Off); }
  std::vector<std::string> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// One running instance, so the login is shown without a prompt; the others are left out.
TEST(SshPickerPath, LeftOutStatusesGoToOneDebugRecordInStatusOrder) {
  struct Case {
    const char* name;
    json left_out;
    std::vector<std::string> records;
  };
  // Statuses are listed once each and in status order, not input order. The two ERROR instances in
  // different projects give one entry, and TERMINATED is listed first even though an ERROR
  // instance comes first in the input.
  const std::vector<Case> cases = {
      {"none left out", json::array(), {}},
      {"each status once, ascending, across projects",
       json::array({machine("e1", "p2", "STATUS_ERROR"), machine("t1", "p1", "STATUS_TERMINATED"),
                    machine("e2", "p1", "STATUS_ERROR")}),
       {"Filtered out instances with statuses: StatusTerminated, StatusError"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json instances = c.left_out;
    // The running instance is added last in each case, after the left-out ones.
    instances.push_back(machine("run", "p1", "STATUS_RUNNING"));
    testing::FakeService fake(
        {{"projects", {record("projects", {{"fid", "p1"}}), record("projects", {{"fid", "p2"}})}},
         {"instance_types", json::array()},
         {"instances", instances}});
    PickerRecords records;
    auto outcome = lookup::testing::run_lookup<void>(
        fake, [](client::ApiSettings settings) -> api::Task<void> {
          co_return co_await ssh_picker_path(settings, true);
        });
    ASSERT_TRUE(outcome.result) << outcome.result.error().message();
    EXPECT_TRUE(
        outcome.printed.ends_with("Found 1 running instance: run\nssh ubuntu@203.0.113.10\n"))
        << outcome.printed;
    EXPECT_EQ(records.messages(), c.records);
  }
}

}  // namespace
}  // namespace qcli::commands
