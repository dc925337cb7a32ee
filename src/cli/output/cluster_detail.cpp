/*
 * Gathers what `k8s info` shows of a cluster and renders it as text or as JSON. cluster_detail
 * runs first: it builds the SSH key name map, picks the cluster's instances out of the project's
 * list and counts the active ones. cluster_detail_text and cluster_detail_json then read only that
 * ClusterDetail. The text view writes aligned lines through add_line and ends with add_sections;
 * the JSON view puts the same counts and names into one document.
 */
#include "cli/output/cluster_detail.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/output/cluster_json.h"
#include "cli/output/instance_json.h"
#include "cli/output/instance_rows.h"
#include "cli/output/json_document.h"
#include "cli/output/name_lookup.h"
#include "cli/output/row_table.h"
#include "cli/output/status_colours.h"
#include "cli/term/control_escape.h"
#include "cli/util/age.h"

namespace qcli::output {
namespace {

using client::models::KubernetesClusterModel;
using term::escape_controls;

NameMap key_name_map(std::span<const client::models::NewSshKeyModel> keys) {
  NameMap names;
  // insert_or_assign lets a later key with the same FID replace the earlier name.
  for (const auto& key : keys) names.insert_or_assign(key.fid, key.name);
  return names;
}

std::vector<fetched::InstanceEntry> cluster_instances(const KubernetesClusterModel& cluster,
                                                      std::span<const fetched::InstanceEntry> all) {
  // The set only answers membership, so the picked entries keep the order of `all`, not of the
  // cluster's own list, and listed FIDs missing from `all` simply yield nothing.
  const FidSet listed(cluster.instances.begin(), cluster.instances.end());
  std::vector<fetched::InstanceEntry> picked;
  for (const auto& entry : all) {
    if (listed.contains(entry.instance.fid)) picked.push_back(entry);
  }
  return picked;
}

// "Label:" padded to 18 columns, then the value and a line end.
void add_line(std::string& out, std::string_view label, std::string_view value) {
  // Labels arrive with their colon; "Active Instances:" has 17 characters, so one space is left
  // and each value starts in column 19.
  fmt::format_to(std::back_inserter(out), "{:<18}{}\n", label, value);
}

std::string joined_key_names(const ClusterDetail& detail) {
  std::vector<std::string> shown;
  // Each name is escaped on its own, and the names are then joined with ", ".
  for (const auto& name : names_for_fids(detail.cluster.ssh_keys, detail.key_names)) {
    shown.push_back(escape_controls(name));
  }
  return fmt::format("{}", fmt::join(shown, ", "));
}

void add_sections(std::string& out, const ClusterDetail& detail) {
  if (!detail.instances.empty()) {
    out += "\nInstances:\n";
    out += render_row_table(instance_table_rows(detail.instances));
  }
  const auto& join = detail.cluster.join_command;
  // A join command that is present but empty is treated as absent.
  if (join && !join->empty()) out += fmt::format("\nJoin Command:\n  {}\n", escape_controls(*join));
  out += "\n";
}

}  // namespace

ClusterDetail cluster_detail(KubernetesClusterModel cluster,
                             std::span<const client::models::NewSshKeyModel> keys,
                             std::span<const fetched::InstanceEntry> instances) {
  ClusterDetail detail;
  detail.key_names = key_name_map(keys);
  // These steps must read `cluster` before it is moved into detail on the last line.
  detail.instances = cluster_instances(cluster, instances);
  // Only picked instances are counted, while the shown total is the length of the cluster's list.
  // Three listed FIDs, two of them found in the project and one of those active, gives "1/3".
  detail.active = static_cast<std::size_t>(std::ranges::count_if(
      detail.instances, [](const auto& entry) { return is_active(entry.instance.status); }));
  detail.cluster = std::move(cluster);
  return detail;
}

std::string cluster_detail_text(const ClusterDetail& detail,
                                std::chrono::system_clock::time_point now) {
  const auto& c = detail.cluster;
  std::string out =
      fmt::format("\nCluster: {}\n{}\n", escape_controls(c.name), std::string(50, '='));
  add_line(out, "FID:", escape_controls(c.fid));
  add_line(out, "Project:", escape_controls(c.project));
  add_line(out, "Status:", colour_cluster_status(c.status));
  add_line(out, "Region:", escape_controls(c.region));
  // An absent kube host shows "-" here but null in the JSON document.
  add_line(out, "Kube Host:", escape_controls(c.kube_host.value_or("-")));
  add_line(out, "Active Instances:", fmt::format("{}/{}", detail.active, c.instances.size()));
  add_line(out, "Created:",
           fmt::format("{} ({})", escape_controls(c.created_at),
                       util::format_age_at(c.created_at, now)));
  add_line(out, "SSH Keys:", joined_key_names(detail));
  if (c.deleted_at) add_line(out, "Deleted At:", escape_controls(*c.deleted_at));
  add_sections(out, detail);
  return out;
}

nlohmann::json cluster_detail_json(const ClusterDetail& detail) {
  const auto& c = detail.cluster;
  nlohmann::json cluster = {
      {"active_instances", detail.active},
      {"created_at", c.created_at},
      {"deleted_at", text_or_null(c.deleted_at)},
      {"fid", c.fid},
      {"join_command", text_or_null(c.join_command)},
      {"kube_host", text_or_null(c.kube_host)},
      {"name", c.name},
      {"project", c.project},
      {"region", c.region},
      {"ssh_keys", ssh_key_ref_json(c.ssh_keys, detail.key_names)},
      {"status", client::models::cluster_status_text(c.status)},
      {"total_instances", c.instances.size()},
  };
  // The instances array holds only the picked entries, so its length can be below total_instances.
  return {{"cluster", std::move(cluster)}, {"instances", instance_json(detail.instances)}};
}

}  // namespace qcli::output
