// `instance list`: the user's spot bids as a table with a total, or as one JSON document.

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/commands/handlers.h"
#include "cli/output/bid_output.h"
#include "cli/output/list_orders.h"
#include "cli/term/stdio.h"
#include "cli/term/table.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Teammate FID to user name; teammates without one are left out, a later FID replaces an earlier.
output::NameMap creator_names(const std::vector<models::TeammateResponse>& teammates) {
  output::NameMap names;
  for (const auto& teammate : teammates)
    if (teammate.user_name) names.insert_or_assign(teammate.fid, *teammate.user_name);
  return names;
}

void drop_terminated(std::vector<models::BidModel>& bids) {
  std::erase_if(bids, [](const models::BidModel& bid) {
    return bid.status == models::BidStatus::Terminated;
  });
}

term::TerminalText bid_table(const std::vector<models::BidModel>& bids,
                             const fetched::InstanceTypeMap& types,
                             const output::NameMap& creators) {
  // The total counts the bids shown, after any filtering.
  term::TerminalText text = term::render_rows(output::bid_table_rows(bids, types, creators));
  text += term::format("\nTotal: {} bid(s)\n", bids.size());
  return text;
}

CommandResult<void> write_listing(const args::InstanceListArgs& args,
                                  const std::vector<models::BidModel>& bids,
                                  const fetched::InstanceTypeMap& types,
                                  const output::NameMap& creators) {
  // JSON mode writes the array even when it is empty; the empty-list messages apply only to text
  // output.
  if (args.json) {
    const nlohmann::json document = {{"bids", output::bid_json(bids, creators)}};
    return term::write_json_stdout(document);
  }
  if (bids.empty()) {
    // Without --all the hint suggests it, since terminated bids may have been dropped.
    return term::write_stdout(
        args.all ? term::TerminalText("No bids found.\n")
                 : term::TerminalText("No active bids found. Use --all to show all bids.\n"));
  }
  return term::write_stdout(bid_table(bids, types, creators));
}

}  // namespace

api::Task<void> instance_list_command(args::InstanceListArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);
  std::optional<std::string> status;
  // The state filter is sent to the service as query text, so the service does that filtering.
  if (args.state) status = std::string(args::status_filter_query_text(*args.state));

  QCLI_CO_TRY(term::write_stdout("Fetching bids...\n"));
  // Bids, instance types and teammates are awaited as one joined result; a failure of any one
  // fails the command.
  auto fetched =
      co_await api::join_each(api::list_bids(*settings, std::nullopt, status, args.limit),
                              api::list_instance_types(*settings), api::list_teammates(*settings));
  QCLI_CO_TRY(fetched);
  auto& [bids, types, teammates] = *fetched;
  const output::NameMap creators = creator_names(teammates);

  // Terminated bids are dropped locally only when neither --all nor a state filter is given; with
  // a state filter the service's result stands as returned.
  if (!args.all && !args.state) drop_terminated(bids);
  // Ordering follows filtering, so both the table and the JSON use the same sorted list.
  output::bid_order(bids);
  co_return write_listing(args, bids, types, creators);
}

}  // namespace qcli::commands
