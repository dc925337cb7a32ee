// `instance create`: one spot bid, validated against the live market, shown as a dry run or
// placed, then optionally waited on until its instances run.

#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/settings.h"
#include "cli/args/records.h"
#include "cli/args/value_parsers.h"
#include "cli/commands/handlers.h"
#include "cli/commands/instance/bid_offer.h"
#include "cli/commands/instance/bid_ssh_keys.h"
#include "cli/lookup/chooser.h"
#include "cli/lookup/cluster_lookup.h"
#include "cli/lookup/project_lookup.h"
#include "cli/output/bid_output.h"
#include "cli/process/shell_line.h"
#include "cli/term/stdio.h"
#include "cli/wait/waits.h"

namespace qcli::commands {

namespace {

namespace models = client::models;

// The limit price is sent as text with a leading "$"; a missing cluster FID leaves the request's
// kubernetes_cluster empty.
models::CreateBidRequest build_bid_request(std::string project_fid, std::string region,
                                           std::string type_fid, double max_price,
                                           std::int32_t num_instances, std::string name,
                                           std::vector<std::string> ssh_key_fids,
                                           std::optional<std::string> cluster_fid) {
  models::CreateBidRequest request;
  request.project = std::move(project_fid);
  request.region = std::move(region);
  request.instance_type = std::move(type_fid);
  request.limit_price = "$" + output::price_two_decimals(max_price);
  request.instance_quantity = num_instances;
  request.name = std::move(name);
  request.launch_specification.ssh_keys = std::move(ssh_key_fids);
  request.launch_specification.kubernetes_cluster = std::move(cluster_fid);
  return request;
}

// "qcli-" and the local time, e.g. qcli-20240502-083015.
std::string default_bid_name() {
  // localtime_r fills a caller-owned tm; the name has one-second resolution, so two default names
  // made within the same second are equal.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("qcli-{:%Y%m%d-%H%M%S}", local);
}

// Whether the spot price text is, as a whole, a decimal number above the maximum price. The price
// parser also takes a leading "$"; a spot price written so is no plain number.
bool spot_price_exceeds(const std::string& spot_price, double max_price) {
  if (spot_price.starts_with('$')) return false;
  const auto spot = args::parse_price(spot_price);
  // A text that fails to parse also yields false; e.g. "3.10" against a maximum of 2.5 gives true.
  return spot && *spot > max_price;
}

// What the bid is placed with, settled before validation.
struct BidSetup {
  models::ProjectModel project;
  std::vector<std::string> ssh_key_fids;
  std::optional<std::string> cluster_fid;
  std::string name;
};

api::Task<std::optional<std::string>> cluster_for(const client::ApiSettings& settings,
                                                  const args::InstanceCreateArgs& args,
                                                  const std::string& project_fid) {
  // Without a cluster argument there is no lookup and no "Using K8s cluster" line.
  if (!args.k8s) co_return std::optional<std::string>{};
  auto cluster = co_await lookup::resolve_cluster(settings, project_fid, *args.k8s,
                                                  lookup::terminal_chooser());
  QCLI_CO_TRY(cluster);
  QCLI_CO_TRY(term::write_stdout(
      term::format("Using K8s cluster: {} ({})\n", cluster->name, cluster->fid)));
  co_return std::optional<std::string>(std::move(cluster->fid));
}

api::Task<BidSetup> settle_setup(const client::ApiSettings& settings,
                                 const args::InstanceCreateArgs& args) {
  // The project comes first because the key list and the cluster lookup both need its FID.
  auto project =
      co_await lookup::resolve_project(settings, args.project, lookup::terminal_chooser());
  QCLI_CO_TRY(project);
  QCLI_CO_TRY(
      term::write_stdout(term::format("Using project: {} ({})\n", project->name, project->fid)));
  // Keys are chosen, possibly at a prompt, before the market is checked, so an unknown or
  // unavailable type is reported only after this step.
  auto keys = co_await choose_bid_ssh_keys(settings, *project);
  QCLI_CO_TRY(keys);
  auto cluster = co_await cluster_for(settings, args, project->fid);
  QCLI_CO_TRY(cluster);
  // The default name is computed only when no name was given.
  std::string name = args.name ? *args.name : default_bid_name();
  co_return BidSetup{std::move(*project), std::move(*keys), std::move(*cluster), std::move(name)};
}

api::Task<BidOffer> validate_offer(const client::ApiSettings& settings,
                                   const args::InstanceCreateArgs& args) {
  QCLI_CO_TRY(term::write_stdout("\nValidating...\n"));
  auto market = co_await api::fetch_types_and_availability(settings);
  QCLI_CO_TRY(market);
  // The pair holds the type map first and the availability list second, matching
  // choose_bid_offer's parameters.
  co_return choose_bid_offer(args.instance_type, args.region, market->first, market->second);
}

CommandResult<void> print_dry_run(const args::InstanceCreateArgs& args, const BidSetup& setup,
                                  const BidOffer& offer) {
  const output::DryRunBid dry_run{
      .name = setup.name,
      .project = setup.project,
      .type = offer.type,
      .region = args.region,
      .max_price = args.max_price_per_hour,
      .num_instances = args.num_instances,
      .cluster_fid = setup.cluster_fid,
      .auction = offer.auction,
      .below_spot_price =
          spot_price_exceeds(offer.auction.last_instance_price, args.max_price_per_hour),
  };
  return term::write_stdout(output::dry_run_text(dry_run));
}

// The created bid's block, then the wait or the hints on what to do next.
api::Task<void> follow_created_bid(const client::ApiSettings& settings,
                                   const args::InstanceCreateArgs& args,
                                   const models::BidModel& bid) {
  QCLI_CO_TRY(term::write_stdout(output::created_bid_text(bid)));
  // With neither waiting option, the command ends after printing how to check and connect.
  if (!args.wait && !args.watch) {
    // Commands to paste: the name is one word to the shell, whatever the bid is called.
    co_return term::write_stdout(
        term::format("Use 'qcli instance info {0}' to check status.\nUse 'qcli ssh {0}' to connect "
                     "once running.\n",
                     process::shell_word(bid.name)));
  }
  // The wait yields whether the bid terminated; a terminated bid becomes a command error, so the
  // exit reports failure.
  auto terminated =
      co_await wait::wait_for_instances(settings, bid.fid, bid.name, args.num_instances);
  QCLI_CO_TRY(terminated);
  if (*terminated) co_return command_error("Bid terminated - unable to start instances");
  co_return CommandResult<void>{};
}

api::Task<void> place_bid(const client::ApiSettings& settings, const args::InstanceCreateArgs& args,
                          BidSetup setup, const BidOffer& offer) {
  // The name is passed as a copy, not moved, because the next step still prints setup.name.
  auto request = build_bid_request(setup.project.fid, args.region, offer.type_fid,
                                   args.max_price_per_hour, args.num_instances, setup.name,
                                   std::move(setup.ssh_key_fids), std::move(setup.cluster_fid));
  QCLI_CO_TRY(term::write_stdout(term::format("\nCreating bid '{}'...\n", setup.name)));
  auto bid = co_await api::create_bid(settings, std::move(request));
  QCLI_CO_TRY(bid);
  // JSON output returns right after creation, so it neither waits nor prints hints, whatever the
  // waiting options.
  if (args.json) {
    const nlohmann::json document = {{"bid", output::created_bid_json(*bid)}};
    co_return term::write_json_stdout(document);
  }
  co_return co_await follow_created_bid(settings, args, *bid);
}

}  // namespace

api::Task<void> instance_create_command(args::InstanceCreateArgs args) {
  auto settings = co_await api::build_api_config();
  QCLI_CO_TRY(settings);

  auto setup = co_await settle_setup(*settings, args);
  QCLI_CO_TRY(setup);
  auto offer = co_await validate_offer(*settings, args);
  QCLI_CO_TRY(offer);

  // A dry run has already settled the project, keys and cluster and validated the offer; it only
  // prints and places no bid.
  if (args.dry_run) co_return print_dry_run(args, *setup, *offer);
  co_return co_await place_bid(*settings, args, std::move(*setup), *offer);
}

}  // namespace qcli::commands
