// `instance delete`: cancels every active bid, the active bids whose names match a wildcard, one
// bid given by name, or one picked from the active bids; each after a confirmation that defaults to
// no.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/errors.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/lookup/bid_instances.h"
#include "cli/lookup/chooser.h"
#include "cli/output/bid_output.h"
#include "cli/output/list_orders.h"
#include "cli/term/prompts.h"
#include "cli/term/stdio.h"
#include "cli/util/wildcard.h"

namespace qcli::commands {
namespace {

using client::ApiSettings;
using client::models::bid_status_text;
using client::models::BidModel;

using Bids = std::vector<BidModel>;

bool is_active(const BidModel& bid) {
  return bid.status != client::models::BidStatus::Terminated;
}

// "  - name (type FID, Status, instances/quantity)": one target of a bulk cancellation.
term::TerminalText bid_summary_line(const BidModel& bid) {
  return term::format("  - {} ({}, {}, {}/{})\n", bid.name, bid.instance_type,
                      bid_status_text(bid.status), bid.instances.size(), bid.instance_quantity);
}

term::TerminalText bid_detail_block(const BidModel& bid) {
  return term::format(
      "  Name:   {}\n  FID:    {}\n  Type:   {}\n  Status: {}\n  Instances: {}/{}\n", bid.name,
      bid.fid, bid.instance_type, bid_status_text(bid.status), bid.instances.size(),
      bid.instance_quantity);
}

// Asks a yes/no question whose answer on Enter is no.
api::Task<bool> confirmed(term::TerminalText question) {
  // Named rather than a temporary in the awaited call: GCC 12 destroys such temporaries twice.
  term::ConfirmPrompt prompt{std::move(question), false};
  auto answer = co_await term::run_confirm_prompt(std::move(prompt));
  if (!answer) {
    co_return std::unexpected(api::wrap_error_context(
        std::string(term::prompt_error_text(answer.error())), "Failed to get confirmation"));
  }
  co_return *answer;
}

// Every bid of the account, whatever its status, after saying what is being fetched.
api::Task<Bids> fetch_bids(const ApiSettings& settings, term::TerminalText fetching_line) {
  QCLI_CO_TRY(term::write_stdout(fetching_line));
  co_return co_await api::list_bids(settings, std::nullopt, std::nullopt, std::nullopt);
}

// Cancels the targets one after the other; a failure is reported and the rest still go.
api::Task<void> cancel_each(const ApiSettings& settings, std::span<const BidModel> targets) {
  std::size_t cancelled = 0;
  for (const BidModel& bid : targets) {
    const std::string name = bid.name;
    QCLI_CO_TRY(term::write_stdout(term::format("Cancelling '{}'...\n", name)));
    auto outcome = co_await api::cancel_bid(settings, bid.fid);
    QCLI_CO_TRY(outcome ? term::write_stdout(term::format("  Cancelled '{}'\n", name))
                        : term::write_stderr(term::format("  Failed to cancel '{}': {}\n", name,
                                                          outcome.error().message())));
    if (outcome) ++cancelled;
  }
  co_return term::write_stdout(term::format("\nDone. Cancelled {} bid(s).\n", cancelled));
}

// What tells the two bulk modes apart: which bids they take and the words they use.
struct BulkSelection {
  term::TerminalText fetching_line;
  std::function<bool(const BidModel&)> keep;
  term::TerminalText none_line;
  term::TerminalText heading;
  std::function<term::TerminalText(std::size_t)> question;
};

BulkSelection every_active_bid() {
  return {term::Literal("Fetching active bids...\n"), is_active,
          term::Literal("No active bids to cancel.\n"), term::Literal("Active bids to cancel:"),
          [](std::size_t count) { return term::format("Cancel ALL {} active bid(s)?", count); }};
}

BulkSelection active_bids_matching(std::string pattern) {
  const std::string shown = pattern;
  return {term::format("Fetching bids matching pattern '{}'...\n", shown),
          [pattern](const BidModel& bid) {
            return is_active(bid) && util::name_matches_pattern(pattern, bid.name);
          },
          term::format("No active bids matching pattern '{}'.\n", shown),
          term::Literal("Matching bids:"),
          [shown](std::size_t count) {
            return term::format("Cancel {} bid(s) matching '{}'?", count, shown);
          }};
}

api::Task<void> cancel_in_bulk(ApiSettings settings, BulkSelection selection, bool yes) {
  auto bids = co_await fetch_bids(settings, selection.fetching_line);
  QCLI_CO_TRY(bids);
  std::erase_if(*bids, std::not_fn(selection.keep));
  if (bids->empty()) co_return term::write_stdout(selection.none_line);

  term::TerminalText listing = term::format("\n{}\n", selection.heading);
  for (const BidModel& bid : *bids) listing += bid_summary_line(bid);
  listing += term::Literal("\n");
  QCLI_CO_TRY(term::write_stdout(listing));
  if (!yes) {
    auto go_on = co_await confirmed(selection.question(bids->size()));
    QCLI_CO_TRY(go_on);
    if (!*go_on) co_return term::write_stdout("Cancelled.\n");
  }
  co_return co_await cancel_each(settings, *bids);
}

api::Task<void> cancel_one(ApiSettings settings, BidModel bid, bool yes) {
  const std::string name = bid.name;
  QCLI_CO_TRY(term::write_stdout(term::format("\nBid to delete:\n{}\n", bid_detail_block(bid))));
  if (!yes) {
    auto go_on = co_await confirmed(term::format("Cancel bid '{}'?", name));
    QCLI_CO_TRY(go_on);
    if (!*go_on) co_return term::write_stdout("Cancelled.\n");
  }
  QCLI_CO_TRY(term::write_stdout(term::format("Cancelling bid '{}'...\n", name)));
  QCLI_CO_TRY(co_await api::cancel_bid(settings, bid.fid));
  co_return term::write_stdout(term::format("Bid '{}' cancelled successfully.\n", name));
}

using BidTexts = std::vector<term::TerminalText> (*)(std::span<const BidModel>);

// The bid the user picks at the terminal, each shown as its text.
api::Task<BidModel> pick(Bids& bids, term::TerminalText prompt, BidTexts texts) {
  const lookup::Chooser chooser = lookup::terminal_chooser();
  std::vector<term::TerminalText> items = texts(bids);
  auto chosen = co_await lookup::choose_one(chooser, std::move(prompt), std::move(items));
  QCLI_CO_TRY(chosen);
  co_return std::move(bids[*chosen]);
}

// One of the active bids, newest first, as the user picks it.
api::Task<BidModel> picked_active_bid(const ApiSettings& settings) {
  auto bids = co_await fetch_bids(settings, "Fetching active bids...\n");
  QCLI_CO_TRY(bids);
  std::erase_if(*bids, std::not_fn(is_active));
  if (bids->empty()) co_return command_error("No active bids found");

  output::bid_recency_order(*bids);
  co_return co_await pick(*bids, term::Literal("Select bid to delete"), output::bid_lines);
}

// The bid of the single-bid modes: the one named, else the one picked.
api::Task<BidModel> single_target(const ApiSettings& settings,
                                  const std::optional<std::string>& bid_name) {
  if (bid_name) {
    co_return co_await lookup::find_bid_by_name(settings, *bid_name, "Select which bid to delete",
                                                lookup::terminal_chooser());
  }
  co_return co_await picked_active_bid(settings);
}

}  // namespace

api::Task<void> instance_delete_command(args::InstanceDeleteArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);

  if (args.all) co_return co_await cancel_in_bulk(*settings, every_active_bid(), args.yes);
  if (args.name_pattern) {
    co_return co_await cancel_in_bulk(*settings, active_bids_matching(*args.name_pattern),
                                      args.yes);
  }
  auto bid = co_await single_target(*settings, args.bid_name);
  QCLI_CO_TRY(bid);
  co_return co_await cancel_one(*settings, std::move(*bid), args.yes);
}

}  // namespace qcli::commands
