/*
 * Turns Kubernetes cluster models into terminal text and JSON: table rows for listing, one-line
 * picker texts, --json objects and the detail view. Terminal values are built as TerminalText
 * through term::shown or term::format, while JSON members take the raw strings. The detail path
 * runs cluster_detail first, which names the SSH keys, picks the cluster's instances out of a
 * project's and counts the active ones; cluster_detail_text and cluster_detail_json then only read
 * that ClusterDetail. The listing paths instead take a prebuilt FidSet of active instances and
 * count per cluster with active_instance_count.
 */
#include "cli/output/cluster_output.h"

#include <algorithm>
#include <utility>

#include "cli/output/instance_output.h"
#include "cli/output/map_each.h"
#include "cli/util/age.h"
#include "cli/util/colours.h"

namespace qcli::output {
namespace {

using client::models::cluster_status_text;
using client::models::KubernetesClusterModel;
using client::models::KubernetesClusterStatus;
using term::TerminalText;

// Keeps the entries of `all` whose FID the cluster lists, in the order of `all` rather than of the
// cluster's list; a listed FID missing from `all` yields nothing. E.g. the cluster lists {b, a}
// and `all` holds [a, c, b]: the result is [a, b].
std::vector<fetched::InstanceEntry> cluster_instances(const KubernetesClusterModel& cluster,
                                                      std::span<const fetched::InstanceEntry> all) {
  const FidSet listed(cluster.instances.begin(), cluster.instances.end());
  std::vector<fetched::InstanceEntry> picked;
  for (const auto& entry : all) {
    if (listed.contains(entry.instance.fid)) picked.push_back(entry);
  }
  return picked;
}

// "Label:" padded to 18 columns, then the value and a line end.
void add_line(TerminalText& out, term::Literal label, const TerminalText& value) {
  out += term::format("{:<18}{}\n", label, value);
}

// Names each SSH key FID of the cluster, "unknown" where the project's keys lack it, and joins
// them with ", "; a cluster with no keys gives empty text.
TerminalText joined_key_names(const ClusterDetail& detail) {
  std::vector<TerminalText> shown;
  for (const auto& name : names_for_fids(detail.cluster.ssh_keys, detail.key_names)) {
    shown.push_back(term::shown(name));
  }
  return term::join(shown, ", ");
}

// Appends the instance table (nothing when there are no instances), then the join command only
// when present and non-empty, then a closing line feed that is always added.
void add_sections(TerminalText& out, const ClusterDetail& detail) {
  out += instances_section(detail.instances);
  const auto& join = detail.cluster.join_command;
  if (join && !join->empty()) out += term::format("\nJoin Command:\n  {}\n", *join);
  out += term::Literal("\n");
}

}  // namespace

// Starts from yellow so that any status other than Available and Terminated, Pending included, is
// shown yellow.
TerminalText colour_cluster_status(KubernetesClusterStatus status) {
  term::Literal colour = util::kYellow;  // Pending
  if (status == KubernetesClusterStatus::Available) colour = util::kGreen;
  if (status == KubernetesClusterStatus::Terminated) colour = util::kRed;
  return term::paint(colour, term::shown(cluster_status_text(status)));
}

// `active` is shared across clusters, so each row counts only the FIDs this cluster lists that are
// found in it; a project FID missing from `project_names` shows "unknown".
std::vector<ClusterTableRow> cluster_table_rows(ClusterList clusters, const NameMap& project_names,
                                                const FidSet& active,
                                                std::chrono::system_clock::time_point now) {
  return map_each(clusters, [&](const KubernetesClusterModel& cluster) {
    const auto project = project_names.find(cluster.project);
    return ClusterTableRow{
        .name = term::shown(cluster.name),
        .project = term::shown(project == project_names.end() ? "unknown" : project->second),
        .region = term::shown(cluster.region),
        .status = colour_cluster_status(cluster.status),
        .active = term::format("{}", active_instance_count(cluster, active)),
        .age = term::shown(util::format_age_at(cluster.created_at, now))};
  });
}

std::vector<TerminalText> cluster_choice_items(ClusterList clusters) {
  return map_each(clusters, [](const KubernetesClusterModel& c) {
    return term::format("{} ({}, {})", c.name, c.region, c.fid);
  });
}

std::vector<TerminalText> cluster_status_items(ClusterList clusters) {
  return map_each(clusters, [](const KubernetesClusterModel& c) {
    return term::format("{} | {} | {} | {}", c.name, c.region, cluster_status_text(c.status),
                        c.kube_host.value_or("-"));
  });
}

std::vector<TerminalText> cluster_picker_lines(ClusterList clusters, const NameMap& project_names) {
  return map_each(clusters, [&](const KubernetesClusterModel& c) {
    const auto project = project_names.find(c.project);
    return term::format("{} | {} | {} | {} | {}", c.name,
                        project == project_names.end() ? "?" : project->second, c.region,
                        cluster_status_text(c.status), c.kube_host.value_or("-"));
  });
}

std::vector<TerminalText> cluster_info_lines(ClusterList clusters) {
  return map_each(clusters, [](const KubernetesClusterModel& c) {
    return term::format("{} | {} | {} | {} instances", c.name, c.region,
                        cluster_status_text(c.status), c.instances.size());
  });
}

// kube_host becomes null rather than missing when absent, and ssh_keys holds the raw FIDs, unlike
// the detail JSON, which names them.
nlohmann::json cluster_json_object(const KubernetesClusterModel& cluster,
                                   const NameMap& project_names, const FidSet& active) {
  const auto project = project_names.find(cluster.project);
  // active_instances counts listed FIDs found in `active`, while total_instances is the full
  // length of the cluster's list, duplicates included.
  return {
      {"active_instances", active_instance_count(cluster, active)},
      {"created_at", cluster.created_at},
      {"fid", cluster.fid},
      {"kube_host", text_or_null(cluster.kube_host)},
      {"name", cluster.name},
      {"project_fid", cluster.project},
      {"project_name", project == project_names.end() ? "unknown" : project->second},
      {"region", cluster.region},
      {"ssh_keys", cluster.ssh_keys},
      {"status", cluster_status_text(cluster.status)},
      {"total_instances", cluster.instances.size()},
  };
}

nlohmann::json cluster_json(ClusterList clusters, const NameMap& project_names,
                            const FidSet& active) {
  auto array = nlohmann::json::array();
  for (const auto& cluster : clusters) {
    array.push_back(cluster_json_object(cluster, project_names, active));
  }
  return array;
}

// names_for_fids returns one name per FID in order, so shown[i] pairs with fids[i]; e.g. fids [k1,
// k2] with only k1 named "laptop" gives [{k1, laptop}, {k2, unknown}].
nlohmann::json ssh_key_ref_json(std::span<const std::string> fids, const NameMap& names) {
  auto array = nlohmann::json::array();
  const auto shown = names_for_fids(fids, names);
  for (std::size_t i = 0; i < fids.size(); ++i) {
    array.push_back(nlohmann::json{{"fid", fids[i]}, {"name", shown[i]}});
  }
  return array;
}

// Takes the cluster by value so it can be moved into the result; the move comes last because the
// steps before it still read `cluster`.
ClusterDetail cluster_detail(KubernetesClusterModel cluster,
                             std::span<const client::models::NewSshKeyModel> keys,
                             std::span<const fetched::InstanceEntry> instances) {
  ClusterDetail detail;
  detail.key_names = names_by_fid(keys);
  detail.instances = cluster_instances(cluster, instances);
  // Counts the picked entries by their status, so a FID the project's instances lack is never
  // counted; a cluster listing 3 FIDs with 2 found and 1 of them running shows 1/3.
  detail.active = static_cast<std::size_t>(std::ranges::count_if(
      detail.instances, [](const auto& entry) { return is_active(entry.instance.status); }));
  detail.cluster = std::move(cluster);
  return detail;
}

TerminalText cluster_detail_text(const ClusterDetail& detail,
                                 std::chrono::system_clock::time_point now) {
  const auto& c = detail.cluster;
  // The heading is underlined with 50 '=' characters whatever the name's length.
  TerminalText out = term::format("\nCluster: {}\n{}\n", c.name, std::string(50, '='));
  add_line(out, "FID:", term::shown(c.fid));
  add_line(out, "Project:", term::shown(c.project));
  add_line(out, "Status:", colour_cluster_status(c.status));
  add_line(out, "Region:", term::shown(c.region));
  add_line(out, "Kube Host:", term::shown(c.kube_host.value_or("-")));
  // The denominator is the cluster's own list length, so FIDs missing from the project's instances
  // still count in it.
  add_line(out, "Active Instances:", term::format("{}/{}", detail.active, c.instances.size()));
  add_line(out, "Created:",
           term::format("{} ({})", c.created_at, util::format_age_at(c.created_at, now)));
  add_line(out, "SSH Keys:", joined_key_names(detail));
  // Deleted At appears only for a cluster that has a deletion time.
  if (c.deleted_at) add_line(out, "Deleted At:", term::shown(*c.deleted_at));
  add_sections(out, detail);
  return out;
}

nlohmann::json cluster_detail_json(const ClusterDetail& detail) {
  const auto& c = detail.cluster;
  // Unlike cluster_json_object, project holds the FID with no name lookup, ssh_keys holds {fid,
  // name} pairs, and active_instances comes from the detail's picked entries.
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
      {"status", cluster_status_text(c.status)},
      {"total_instances", c.instances.size()},
  };
  // instances holds only the picked entries, so its length can be below total_instances.
  return {{"cluster", std::move(cluster)}, {"instances", instance_json(detail.instances)}};
}

}  // namespace qcli::output
