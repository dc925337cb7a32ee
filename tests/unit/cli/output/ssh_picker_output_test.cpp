/*
 * Tests how the SSH instance picker is built: filtering fetched instances by status into entries,
 * merging several projects into one newest-first list, finding old unavailable entries, and
 * rendering the view with its show or hide toggle. Candidates flow from ssh_picker_entry through
 * ssh_picker_candidates. Then stale_record_indices marks which entries to hide, and
 * ssh_picker_view turns the entries, the stale indices and the show_old flag into lines and the
 * entry positions behind them. Fixed times are measured against test_now, so ages and cut-offs are
 * exact.
 */
#include "cli/output/ssh_picker_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;
using Indices = std::vector<std::size_t>;

constexpr auto S = InstanceStatus::StatusStopped;
constexpr auto R = InstanceStatus::StatusRunning;

// Builds a picker entry directly with a chosen creation time. Only running entries are made
// selectable, matching the rule the first test asserts.
SshPickerEntry candidate(std::string fid, InstanceStatus status, std::string created_at) {
  auto made = instance(std::move(fid), status);
  made.created_at = std::move(created_at);
  return {made, "proj_a", status == R};
}

// Each status in turn goes through ssh_picker_entry; the table lists which statuses are kept and
// which of the kept ones can be chosen.
TEST(SshPickerEntry, OnlyTerminatedAndFailedAreLeftOutAndOnlyRunningCanBeChosen) {
  struct Case {
    InstanceStatus status;
    bool kept;
    bool selectable;
  };
  const std::vector<Case> cases = {
      {InstanceStatus::StatusNew, true, false},
      {InstanceStatus::StatusStarting, true, false},
      {R, true, true},
      {InstanceStatus::StatusStopping, true, false},
      {S, true, false},
      {InstanceStatus::StatusTerminated, false, false},
      {InstanceStatus::StatusPreempted, true, false},
      {InstanceStatus::StatusPaused, true, false},
      {InstanceStatus::StatusError, false, false},
  };
  for (const auto& c : cases) {
    // A fresh dropped set for each case, so each dropped status is checked on its own.
    DroppedStatuses dropped;
    const auto made = ssh_picker_entry({instance("i1", c.status), "proj_asked"}, dropped);
    SCOPED_TRACE(std::string(client::models::instance_status_debug(c.status)));
    ASSERT_EQ(made.has_value(), c.kept);
    if (c.kept) {
      EXPECT_EQ(made->selectable, c.selectable);
      EXPECT_EQ(made->project, "proj_asked");  // the project asked for, not the record's own
      EXPECT_EQ(made->instance, instance("i1", c.status));
      EXPECT_TRUE(dropped.empty());
    } else {
      // A left-out instance adds its status to dropped instead of producing an entry.
      EXPECT_EQ(dropped, DroppedStatuses{c.status});
    }
  }
}

TEST(SshPickerCandidates, AllProjectsInRecencyOrderWithTiesInProjectOrder) {
  auto at = [](std::string fid, InstanceStatus status, std::string created_at,
               std::string project) {
    auto made = instance(std::move(fid), status);
    made.created_at = std::move(created_at);
    return fetched::InstanceEntry{made, std::move(project)};
  };
  std::vector<std::vector<fetched::InstanceEntry>> projects = {
      {at("a_old", R, "2024-01-01T00:00:00Z", "pa"),
       at("a_err", InstanceStatus::StatusError, "2024-09-01T00:00:00Z", "pa"),
       at("a_tie", S, "2024-03-01T00:00:00Z", "pa")},
      {},
      {at("c_term", InstanceStatus::StatusTerminated, "2024-09-02T00:00:00Z", "pc"),
       at("c_tie", R, "2024-03-01T00:00:00Z", "pc"), at("c_new", S, "2024-05-01T00:00:00Z", "pc")},
  };
  // a_err and c_term are dropped, the empty project adds nothing, and the rest merge newest first.
  // a_tie and c_tie share a time and keep project order.
  const auto candidates = ssh_picker_candidates(std::move(projects));
  std::vector<std::string> order;
  for (const auto& entry : candidates.entries)
    order.push_back(entry.instance.fid + "@" + entry.project);
  EXPECT_EQ(order, (Lines{"c_new@pc", "a_tie@pa", "c_tie@pc", "a_old@pa"}));
  // Ascending status order, whatever order they were met in.
  const std::vector<InstanceStatus> dropped(candidates.dropped.begin(), candidates.dropped.end());
  EXPECT_EQ(dropped, (std::vector{InstanceStatus::StatusTerminated, InstanceStatus::StatusError}));
}

TEST(StaleRecordIndices, UnavailableAndCreatedStrictlyBeforeTheCutoff) {
  using namespace std::chrono;
  // 2024-06-08T12:00:00Z: the test's now less seven days.
  const auto cutoff = test_now() - kStaleAge;
  struct Case {
    const char* name;
    std::vector<SshPickerEntry> entries;
    Indices stale;
  };
  // Only unselectable entries created strictly before the cut-off count. An offset time is
  // converted, so 13:30+02:00 is 11:30 UTC, which is before 12:00. Year 1 is stale and year 9999
  // is not, so both extreme years still parse and compare.
  const std::vector<Case> cases = {
      {"old but running is never hidden", {candidate("a", R, "2020-01-01T00:00:00Z")}, {}},
      {"exactly at the cut-off is not before it", {candidate("a", S, "2024-06-08T12:00:00Z")}, {}},
      {"a nanosecond before is", {candidate("a", S, "2024-06-08T11:59:59.999999999Z")}, {0}},
      {"offsets count", {candidate("a", S, "2024-06-08T13:30:00+02:00")}, {0}},
      {"unparsable is never stale", {candidate("a", S, "last year"), candidate("b", S, "")}, {}},
      {"far past and far future years",
       {candidate("a", S, "0001-01-01T00:00:00Z"), candidate("b", S, "9999-12-31T23:59:59Z")},
       {0}},
      {"indices ascend over mixed entries",
       {candidate("new", S, "2024-06-14T00:00:00Z"), candidate("run", R, "2024-01-02T00:00:00Z"),
        candidate("old1", S, "2024-01-02T00:00:00Z"), candidate("old2", S, "2023-01-01T00:00:00Z")},
       {2, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stale_record_indices(c.entries, cutoff), c.stale) << c.name;
  }
}

TEST(SshPickerView, StaleEntriesHiddenBehindAGreyToggleLine) {
  const std::vector<SshPickerEntry> entries = {
      candidate("run", R, "2024-06-15T10:00:00Z"), candidate("old1", S, "2024-06-01T12:00:00Z"),
      candidate("new", S, "2024-06-15T11:00:00Z"), candidate("old2", S, "2024-05-15T12:00:00Z")};
  const fetched::InstanceTypeMap types;
  // Renders a single entry on its own, so each expected view line comes from the same renderer.
  const auto line = [&](std::size_t i) {
    const Indices one = {i};
    return ssh_picker_lines(entries, one, types, test_now()).front().bytes();
  };
  struct Case {
    const char* name;
    Indices stale;
    bool show_old;
    Indices positions;
    std::optional<std::string> toggle;
  };
  // Indices 1 and 3 are given as stale; hiding them leaves positions 0 and 2, and the toggle
  // counts both whether they are shown or hidden.
  const std::vector<Case> cases = {
      {"nothing stale: no toggle", {}, false, {0, 1, 2, 3}, std::nullopt},
      {"nothing stale, show_old set: still no toggle", {}, true, {0, 1, 2, 3}, std::nullopt},
      {"stale hidden",
       {1, 3},
       false,
       {0, 2},
       "\x1b[90m--- Show 2 more old unavailable instances ---\x1b[0m"},
      {"stale shown",
       {1, 3},
       true,
       {0, 1, 2, 3},
       "\x1b[90m--- Hide 2 old unavailable instances ---\x1b[0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto view = ssh_picker_view(entries, c.stale, c.show_old, types, test_now());
    EXPECT_EQ(view.positions, c.positions);
    Lines expected;
    for (const auto i : c.positions) expected.push_back(line(i));
    // The toggle line comes after every entry line, wrapped in grey colour codes.
    if (c.toggle) expected.push_back(*c.toggle);
    EXPECT_EQ(texts(view.lines), expected);
    EXPECT_EQ(view.has_toggle, c.toggle.has_value());
    // The toggle sits at the line index equal to the number of entry positions, so is_toggle on
    // that index is true only when a toggle exists; index 0 is an entry in every case here.
    EXPECT_EQ(view.is_toggle(c.positions.size()), c.toggle.has_value());
    EXPECT_FALSE(view.is_toggle(0));
  }
}

TEST(SshPickerView, AllStaleLeavesOnlyTheToggle) {
  const std::vector<SshPickerEntry> entries = {candidate("old", S, "2024-01-01T00:00:00Z")};
  const Indices stale = {0};
  const auto view = ssh_picker_view(entries, stale, false, {}, test_now());
  EXPECT_EQ(texts(view.lines),
            (Lines{"\x1b[90m--- Show 1 more old unavailable instances ---\x1b[0m"}));
  EXPECT_TRUE(view.positions.empty());
  EXPECT_TRUE(view.is_toggle(0));
}

TEST(SshPickerLines, GpuPartAgeAndUnavailableInRed) {
  auto running = instance("i1", InstanceStatus::StatusRunning);
  running.region = "us-east-1";
  running.instance_type = "it_gpu";
  auto stopped = instance("i2", InstanceStatus::StatusStopped);
  stopped.instance_type = "it_cpu";
  auto unknown_type = instance("i3", InstanceStatus::StatusRunning);
  unknown_type.instance_type = "it_gone";
  const std::vector<SshPickerEntry> entries = {
      {running, "proj_a", true}, {stopped, "proj_a", false}, {unknown_type, "proj_a", true}};
  const fetched::InstanceTypeMap types = {{"it_gpu", instance_type("it_gpu", "8xh100", 8, "H100")},
                                          {"it_cpu", instance_type("it_cpu", "c64", 0, "none")}};
  const std::vector<std::size_t> positions = {1, 0, 7, 2};  // display order; 7 is out of range

  // The returned terminal texts are compared by their bytes; position 7 yields no line, so three
  // lines come back in the order 1, 0, 2.
  EXPECT_EQ(texts(ssh_picker_lines(entries, positions, types, test_now())),
            (Lines{"\x1b[31mnode-i2 | it_cpu | unknown | StatusStopped | member_a | 2h 0m ago"
                   " [unavailable]\x1b[0m",
                   "node-i1 | it_gpu | 8x H100 | us-east-1 | StatusRunning | member_a | 2h 0m ago",
                   "node-i3 | it_gone | unknown | StatusRunning | member_a | 2h 0m ago"}));
}

}  // namespace
}  // namespace qcli::output
