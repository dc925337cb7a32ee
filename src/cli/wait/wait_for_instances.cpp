// Waiting until a bid's instances can be reached, or the bid has ended.

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/process/shell_line.h"
#include "cli/term/stdio.h"
#include "cli/wait/status_line.h"
#include "cli/wait/timed_waits.h"

namespace qcli::wait {
namespace {

namespace models = client::models;

// Per-poll tally: listed counts every instance the listing returned, ready only those with an SSH
// destination, so ready never exceeds listed.
struct InstanceCounts {
  std::int32_t listed = 0;
  std::int32_t ready = 0;  // with an SSH destination
};

// An absent or empty ssh_destination leaves an instance listed but not ready; for three instances
// with destinations "h", "" and none, the result is listed 3, ready 1.
InstanceCounts count_instances(const std::vector<models::InstanceModel>& instances) {
  InstanceCounts counts;
  for (const auto& instance : instances) {
    ++counts.listed;
    if (instance.ssh_destination && !instance.ssh_destination->empty()) ++counts.ready;
  }
  return counts;
}

// The denominator is the expected count, not the listed one; with ready 1, listed 3 and expected 4
// the line reads "Instances: 1/4 (2 provisioning)", and the suffix is dropped once every listed
// instance is ready.
term::TerminalText instances_status(models::BidStatus status, InstanceCounts counts,
                                    std::int32_t expected) {
  const auto word = models::bid_status_text(status);
  if (counts.ready < counts.listed)
    return term::format("{} | Instances: {}/{} ({} provisioning)", word, counts.ready, expected,
                        counts.listed - counts.ready);
  return term::format("{} | Instances: {}/{}", word, counts.ready, expected);
}

// The command is pasted: the name is one word to the shell, whatever the bid is called.
term::TerminalText running_message(std::int32_t ready, const std::string& bid_name) {
  return term::format("\n\nAll {} instance(s) are now running!\nUse 'qcli ssh {}' to connect.\n",
                      ready, process::shell_word(bid_name));
}

struct BidState {
  models::BidModel bid;
  std::vector<models::InstanceModel> instances;
};

// One cycle's requests: the bid, then its instances, all pages, for the bid's own project.
api::Task<BidState> poll(const client::ApiSettings& settings, const std::string& bid_fid) {
  // The bid comes first because its project is needed to list its instances.
  auto bid = co_await api::get_bid(settings, bid_fid);
  QCLI_CO_TRY(bid);
  auto instances = co_await api::list_bid_instances(settings, bid->project, bid_fid);
  QCLI_CO_TRY(instances);
  co_return BidState{std::move(*bid), std::move(*instances)};
}

}  // namespace

// Builds a clock from kInstanceWaitTiming and runs the overload below, which takes its clock from
// the caller instead.
api::Task<bool> wait_for_instances(client::ApiSettings settings, std::string bid_fid,
                                   std::string bid_name,
                                   std::optional<std::int32_t> expected_count) {
  WaitClock clock(kInstanceWaitTiming);
  co_return co_await wait_for_instances(std::move(settings), std::move(bid_fid),
                                        std::move(bid_name), expected_count, clock);
}

api::Task<bool> wait_for_instances(client::ApiSettings settings, std::string bid_fid,
                                   std::string bid_name, std::optional<std::int32_t> expected_count,
                                   WaitClock& clock) {
  QCLI_CO_TRY(term::write_stdout("Waiting for instance(s) to start... (press Ctrl+C to cancel)\n"));
  Spinner spinner;
  for (;;) {
    std::optional<CommandResult<BidState>> polled;
    // No poll starts once the limit has passed; an empty result, whether from that or from
    // within_limit, is taken as the timeout below.
    if (!clock.past_limit()) polled = co_await clock.within_limit(poll(settings, bid_fid));
    if (!polled) {
      QCLI_CO_TRY(term::write_stdout("\n"));
      co_return command_error("Timeout waiting for instances to start (10 minutes)");
    }
    // A failed request ends the wait with its error rather than being retried on the next cycle.
    QCLI_CO_TRY(*polled);
    const models::BidModel& bid = (*polled)->bid;
    const InstanceCounts counts = count_instances((*polled)->instances);
    // An explicit count wins; without one, a bid with instance_quantity 4 needs 4 ready instances.
    const std::int32_t expected = expected_count.value_or(bid.instance_quantity);
    QCLI_CO_TRY(write_status_line(spinner, clock.elapsed(),
                                  instances_status(bid.status, counts, expected)));

    // Both conditions must hold: Allocated with 3 of 4 ready keeps polling, and more ready than
    // expected still counts as done; false means the bid did not end.
    if (bid.status == models::BidStatus::Allocated && counts.ready >= expected) {
      auto done = term::write_stdout(running_message(counts.ready, bid_name));
      QCLI_CO_TRY(done);
      co_return false;
    }
    // Terminated returns true whatever the counts; any other status falls through to the next
    // cycle.
    if (bid.status == models::BidStatus::Terminated) {
      QCLI_CO_TRY(term::write_stdout("\n"));
      co_return true;
    }
    // Pauses before the next cycle's requests.
    co_await clock.pause();
  }
}

}  // namespace qcli::wait
