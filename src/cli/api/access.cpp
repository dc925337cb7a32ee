/*
 * Wraps each generated service operation in a coroutine that returns either its decoded value or a
 * command error. Single requests go through single_request, which awaits the operation once, maps
 * a client failure with map_api_error and times only a success; paged lists build a query per
 * cursor and hand it to collect_pages. Lambdas capture the coroutine's own parameters by
 * reference, which stays valid because each is awaited before the enclosing coroutine returns.
 * fetch_types_and_availability runs two of these together through join_each.
 */
#include "cli/api/access.h"

#include <fmt/format.h>

#include "base/try.h"
#include "cli/api/errors.h"
#include "cli/api/paging.h"
#include "cli/api/timing.h"
#include "client/apis/operations.h"

namespace qcli::api {
namespace {

namespace models = client::models;

// No cursor means the first page; a present cursor, even an empty string, is sent back as a JSON
// string.
std::optional<client::JsonValue> cursor_value(const std::optional<std::string>& cursor) {
  if (!cursor) return std::nullopt;
  return client::JsonValue(*cursor);
}

// One request, timed, its failure mapped.
template <class Operation, class MakeLabel>
auto single_request(Operation operation, MakeLabel make_label)
    -> Task<typename decltype(operation())::value_type::value_type> {
  // The timer starts before the request; a failed request returns before finish, so only successes
  // are recorded and make_label is called only then.
  RequestTimer timer;
  auto result = co_await operation();
  if (!result) co_return std::unexpected(map_api_error(std::move(result.error())));
  timer.finish(make_label);
  co_return std::move(*result);
}

std::string bids_label(const std::optional<std::string>& project,
                       const std::optional<std::string>& status) {
  // Query parameters appear in the label only when given, project before status; e.g. project p1
  // and status Open give GET /v2/spot/bids?project=p1&status=Open.
  if (project && status)
    return fmt::format("GET /v2/spot/bids?project={}&status={}", *project, *status);
  if (project) return fmt::format("GET /v2/spot/bids?project={}", *project);
  if (status) return fmt::format("GET /v2/spot/bids?status={}", *status);
  return "GET /v2/spot/bids";
}

}  // namespace

Task<void> cancel_bid(ApiSettings settings, std::string bid_fid) {
  RequestTimer timer;
  // Same shape as single_request, written out because the result carries no value: success yields
  // an empty CommandResult.
  auto result =
      co_await client::cancel_bid_v2_spot_bids_bid_fid_delete(std::move(settings), bid_fid);
  if (!result) co_return std::unexpected(map_api_error(std::move(result.error())));
  timer.finish([&] { return fmt::format("DELETE /v2/spot/bids/{}", bid_fid); });
  co_return CommandResult<void>{};
}

Task<std::vector<models::BidModel>> list_bids(ApiSettings settings,
                                              std::optional<std::string> project,
                                              std::optional<std::string> status,
                                              std::optional<std::int32_t> limit) {
  // Built once and returned through the reference capture for every page, so all pages of one
  // listing share the same label.
  const std::string label = bids_label(project, status);
  auto fetch_page = [&](const std::optional<std::string>& cursor) {
    client::BidsQuery query;
    // Each page repeats the same filters, with only the cursor changing.
    query.next_cursor = cursor_value(cursor);
    query.project = project;
    query.status = status;
    query.limit = limit;
    return client::get_bids_v2_spot_bids_get(settings, std::move(query));
  };
  // With a limit only one page is fetched, whatever next_cursor says; without one, paging runs
  // until the service sends no cursor or repeats one.
  co_return co_await collect_pages<models::BidModel>(
      fetch_page, [&] { return label; }, limit ? Pages::FirstOnly : Pages::All);
}

Task<std::vector<models::BidModel>> find_bids_by_name(ApiSettings settings, std::string name) {
  auto fetch_page = [&](const std::optional<std::string>& cursor) {
    client::BidsQuery query;
    query.next_cursor = cursor_value(cursor);
    // Only the name filter and cursor are set, with no project, status or limit, so every page is
    // followed.
    query.name = name;
    return client::get_bids_v2_spot_bids_get(settings, std::move(query));
  };
  co_return co_await collect_pages<models::BidModel>(
      fetch_page, [&] { return fmt::format("GET /v2/spot/bids?name={}", name); });
}

Task<std::vector<models::ProjectModel>> list_projects(ApiSettings settings) {
  co_return co_await single_request([&] { return client::get_projects_v2_projects_get(settings); },
                                    [] { return std::string("GET /v2/projects"); });
}

Task<std::vector<models::NewSshKeyModel>> list_ssh_keys(ApiSettings settings, std::string project) {
  co_return co_await single_request(
      [&] { return client::get_ssh_keys_v2_ssh_keys_get(settings, project); },
      [&] { return fmt::format("GET /v2/ssh-keys?project={}", project); });
}

Task<std::vector<models::TeammateResponse>> list_teammates(ApiSettings settings) {
  co_return co_await single_request(
      [&] { return client::get_my_teammates_v2_me_teammates_get(settings); },
      [] { return std::string("GET /v2/me/teammates"); });
}

Task<InstanceTypeMap> list_instance_types(ApiSettings settings) {
  auto types = co_await single_request(
      [&] { return client::get_instance_types_v2_instance_types_get(settings); },
      [] { return std::string("GET /v2/instance-types"); });
  // A failure of the request returns here before any map is built.
  QCLI_CO_TRY(types);
  InstanceTypeMap map;
  map.reserve(types->size());
  // A later type with the same FID replaces the earlier one.
  for (auto& type : *types) map.insert_or_assign(type.fid, std::move(type));
  co_return map;
}

Task<std::vector<models::AuctionModel>> list_availability(ApiSettings settings) {
  co_return co_await single_request(
      [&] { return client::get_auctions_v2_spot_availability_get(settings); },
      [] { return std::string("GET /v2/spot/availability"); });
}

Task<std::vector<InstanceEntry>> list_instances(ApiSettings settings, std::string project) {
  auto fetch_page = [&](const std::optional<std::string>& cursor) {
    client::InstancesQuery query;
    query.next_cursor = cursor_value(cursor);
    query.project = project;
    return client::get_instances_v2_instances_get(settings, std::move(query));
  };
  auto instances = co_await collect_pages<models::InstanceModel>(
      fetch_page, [&] { return fmt::format("GET /v2/instances?project={}", project); });
  QCLI_CO_TRY(instances);
  std::vector<InstanceEntry> entries;
  entries.reserve(instances->size());
  // Each instance is paired with the project it was requested for, the same project string copied
  // into every entry.
  for (auto& instance : *instances) entries.push_back({std::move(instance), project});
  co_return entries;
}

Task<std::vector<models::KubernetesClusterModel>> list_clusters(ApiSettings settings,
                                                                std::string project) {
  co_return co_await single_request(
      [&] { return client::get_kubernetes_clusters_v2_kubernetes_clusters_get(settings, project); },
      [&] { return fmt::format("GET /v2/kubernetes/clusters?project={}", project); });
}

Task<models::KubernetesClusterModel> get_cluster(ApiSettings settings, std::string cluster_fid) {
  co_return co_await single_request(
      [&] {
        return client::get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get(settings,
                                                                                     cluster_fid);
      },
      [&] { return fmt::format("GET /v2/kubernetes/clusters/{}", cluster_fid); });
}

Task<std::pair<InstanceTypeMap, std::vector<models::AuctionModel>>> fetch_types_and_availability(
    ApiSettings settings) {
  // Both requests start at once; a failure in either cancels the other and ends here.
  auto both = co_await join_each(list_instance_types(settings), list_availability(settings));
  QCLI_CO_TRY(both);
  // The bindings refer into the joined pair, so the moves take its contents without copying.
  auto& [types, availability] = *both;
  co_return std::pair(std::move(types), std::move(availability));
}

Task<models::BidModel> get_bid(ApiSettings settings, std::string bid_fid) {
  co_return co_await single_request(
      [&] { return client::get_bid_v2_spot_bids_bid_fid_get(settings, bid_fid); },
      [&] { return fmt::format("GET /v2/spot/bids/{}", bid_fid); });
}

Task<std::vector<models::InstanceModel>> list_bid_instances(ApiSettings settings,
                                                            std::string project,
                                                            std::string bid_fid) {
  auto fetch_page = [&](const std::optional<std::string>& cursor) {
    client::InstancesQuery query;
    query.next_cursor = cursor_value(cursor);
    query.project = project;
    // Narrows the listing to instances of this one bid within the project.
    query.bid_fid_in = {bid_fid};
    return client::get_instances_v2_instances_get(settings, std::move(query));
  };
  co_return co_await collect_pages<models::InstanceModel>(fetch_page, [&] {
    return fmt::format("GET /v2/instances?project={}&bid_fid_in={}", project, bid_fid);
  });
}

Task<models::BidModel> create_bid(ApiSettings settings, models::CreateBidRequest request) {
  // The request is moved into the operation; single_request calls the operation exactly once, so
  // it is never used after the move.
  co_return co_await single_request(
      [&] { return client::create_bid_v2_spot_bids_post(settings, std::move(request)); },
      [] { return std::string("POST /v2/spot/bids"); });
}

}  // namespace qcli::api
