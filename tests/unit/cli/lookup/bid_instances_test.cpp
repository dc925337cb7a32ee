// A bid named by the user and its instances, against the fake service: the printed steps, every
// page of instances in natural order, the choice among bids of one name and the failures.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/lookup/bid_instances.h"
#include "service_harness.h"

namespace qcli::lookup {
namespace {

using namespace qcli::lookup::testing;

// A service bid record. region is json so that a case can pass nullptr, which the chooser label
// shows as "unknown".
json bid(const std::string& fid, const std::string& name, const std::string& project,
         const json& region = "r1", const std::string& status = "Open") {
  return record(
      "bids",
      {{"fid", fid}, {"name", name}, {"project", project}, {"region", region}, {"status", status}});
}

json instance(const std::string& fid, const std::string& name, const std::string& bid,
              const std::string& project) {
  return record("instances", {{"fid", fid}, {"name", name}, {"bid", bid}, {"project", project}});
}

// Bid "train" has five instances listed out of order. x1 belongs to another bid of the same
// project and must be left out. "empty" has no instances. "dup" names two bids in different
// projects.
json fixture() {
  return {
      {"bids",
       {bid("bid_t", "train", "proj_a"), bid("bid_e", "empty", "proj_a"),
        bid("bid_d1", "dup", "proj_a"), bid("bid_d2", "dup", "proj_b", nullptr, "Allocated")}},
      {"instances",
       {instance("i10", "node-10", "bid_t", "proj_a"), instance("i2", "node-2", "bid_t", "proj_a"),
        instance("x1", "node-0", "bid_x", "proj_a"),  // another bid of the project
        instance("i1", "node-1", "bid_t", "proj_a"), instance("i20", "node-20", "bid_t", "proj_a"),
        instance("i3", "node-3", "bid_t", "proj_a"),
        instance("d2", "dup-node", "bid_d2", "proj_b")}}};
}

// Runs find_bid_instances against the fake service, with the scripted chooser answering any
// prompt, and collects the result and the printed text.
Outcome<BidInstances> find(FakeService& fake, const std::string& name, ScriptedChooser& chooser) {
  return run_lookup<BidInstances>(fake, [&](auto settings) {
    return find_bid_instances(std::move(settings), name, chooser.chooser());
  });
}

// Instance names in the order the lookup returned them.
std::vector<std::string> names(const BidInstances& found) {
  std::vector<std::string> out;
  for (const auto& instance : found.instances) out.push_back(instance.name);
  return out;
}

// With a page size of 2, the five instances take three requests, and each later request carries
// the previous page's cursor. Every page shows the same timed label without the cursor. Names are
// in natural order, so node-10 follows node-3; in plain text order it would precede node-2. A
// single bid of the name needs no prompt.
TEST(FindBidInstances, EveryPageInNaturalOrderWithItsPrintedSteps) {
  FakeService fake(fixture(), 2);
  ScriptedChooser chooser;
  TimedLabels timed;
  auto outcome = find(fake, "train", chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(timed.labels(),
            (std::vector<std::string>{"GET /v2/spot/bids?name=train",
                                      "GET /v2/instances?project=proj_a&bid_fid_in=bid_t",
                                      "GET /v2/instances?project=proj_a&bid_fid_in=bid_t",
                                      "GET /v2/instances?project=proj_a&bid_fid_in=bid_t"}));
  EXPECT_EQ(outcome.result->bid.fid, "bid_t");
  EXPECT_EQ(names(*outcome.result),
            (std::vector<std::string>{"node-1", "node-2", "node-3", "node-10", "node-20"}));
  EXPECT_EQ(outcome.printed,
            "Looking for bid 'train'...\n"
            "Found bid 'train' (FID: bid_t) in project 'proj_a'\n"
            "Fetching instances for this bid...\n"
            "Found 5 instance(s) for bid 'train'\n");
  EXPECT_EQ(requests(fake),
            (std::vector<std::string>{
                "/v2/spot/bids?name=train", "/v2/instances?project=proj_a&bid_fid_in=bid_t",
                "/v2/instances?next_cursor=%22cursor-2%22&project=proj_a&bid_fid_in=bid_t",
                "/v2/instances?next_cursor=%22cursor-4%22&project=proj_a&bid_fid_in=bid_t"}));
  EXPECT_TRUE(chooser.shown.empty());
}

// Answer 1 picks the second bid, bid_d2 in proj_b, and its instances are then fetched there. Its
// null region is labelled "unknown".
TEST(FindBidInstances, SeveralBidsOfOneNameArePrintedAndChosen) {
  FakeService fake(fixture());
  ScriptedChooser chooser{.answer = 1};
  auto outcome = find(fake, "dup", chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(outcome.result->bid.fid, "bid_d2");
  EXPECT_EQ(names(*outcome.result), std::vector<std::string>{"dup-node"});
  EXPECT_EQ(chooser.shown, (std::vector<ScriptedChooser::Shown>{
                               {"Select which bid to connect to",
                                {"dup (project: proj_a, region: r1, status: Open)",
                                 "dup (project: proj_b, region: unknown, status: Allocated)"}}}));
  EXPECT_EQ(outcome.printed,
            "Looking for bid 'dup'...\n"
            "Found 2 bids with name 'dup':\n"
            "Found bid 'dup' (FID: bid_d2) in project 'proj_b'\n"
            "Fetching instances for this bid...\n"
            "Found 1 instance(s) for bid 'dup'\n");
}

// Each case gets a fresh fake. The 0 answers are never asked for, because neither "ghost" nor
// "empty" reaches a prompt.
TEST(FindBidInstances, FailuresAndWhatWasPrintedBeforeThem) {
  const struct {
    const char* name;
    CommandResult<std::size_t> answer;
    const char* error;
    const char* printed;
  } cases[] = {
      {"ghost", 0, "Bid 'ghost' not found", "Looking for bid 'ghost'...\n"},
      {"empty", 0, "No instances found for bid 'empty'. The bid may not have any instances yet.",
       "Looking for bid 'empty'...\n"
       "Found bid 'empty' (FID: bid_e) in project 'proj_a'\n"
       "Fetching instances for this bid...\n"},
      {"dup", command_error("Interrupted"), "Failed to get user selection",
       "Looking for bid 'dup'...\n"
       "Found 2 bids with name 'dup':\n"},
  };
  // A chooser error is reported as "Failed to get user selection", and nothing is printed after
  // the count of bids.
  for (const auto& c : cases) {
    FakeService fake(fixture());
    ScriptedChooser chooser{.answer = c.answer};
    auto outcome = find(fake, c.name, chooser);
    ASSERT_FALSE(outcome.result) << c.name;
    EXPECT_EQ(outcome.result.error().message(), c.error);
    EXPECT_EQ(outcome.printed, c.printed);
  }
}

// Only the third page, the one requested with cursor-4, fails with 503. The lookup fails with that
// rendered error instead of returning the first four instances, and "Found 5" is never printed.
TEST(FindBidInstances, AFailedInstancePageEndsTheLookup) {
  FakeService fake(fixture(), 2);
  const std::string failure =
      fail_requests(fake, "/v2/instances", 503, "busy", {{"next_cursor", "\"cursor-4\""}});
  ScriptedChooser chooser;
  auto outcome = find(fake, "train", chooser);
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message(), failure);
  EXPECT_EQ(outcome.printed,
            "Looking for bid 'train'...\n"
            "Found bid 'train' (FID: bid_t) in project 'proj_a'\n"
            "Fetching instances for this bid...\n");
}

// Escape and control characters from the service are printed as \x1b, \x07 and \x0a, yet the raw
// name given by the user still matches the raw bid name.
TEST(FindBidInstances, ServiceTextsAreShownWithTheirControlsVisible) {
  FakeService fake(json{{"bids", {bid("bid_\x1b[2J", "evil\x1b]0;t\x07", "proj_\n")}},
                        {"instances", {instance("i1", "n1", "bid_\x1b[2J", "proj_\n")}}});
  ScriptedChooser chooser;
  auto outcome = find(fake, "evil\x1b]0;t\x07", chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(outcome.printed,
            "Looking for bid 'evil\\x1b]0;t\\x07'...\n"
            "Found bid 'evil\\x1b]0;t\\x07' (FID: bid_\\x1b[2J) in project 'proj_\\x0a'\n"
            "Fetching instances for this bid...\n"
            "Found 1 instance(s) for bid 'evil\\x1b]0;t\\x07'\n");
}

}  // namespace
}  // namespace qcli::lookup
