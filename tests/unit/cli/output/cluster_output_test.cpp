/*
 * Checks the cluster formatters. cluster_detail joins a cluster with the project's SSH keys and
 * instances, then cluster_detail_text and cluster_detail_json render the result. Table rows,
 * picker lines, the JSON listing and status colours are checked on plain clusters. Clusters come
 * from the fixture's cluster() default with the fields under test overridden, and instance entries
 * are matched to the cluster's listed instance fids.
 */
#include "cli/output/cluster_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/term/stdio.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;
using client::models::NewSshKeyModel;
using term::pretty_json;

// These are the escape prefixes and reset that the expected detail text wraps the Available and
// Terminated statuses in.
constexpr const char* G = "\x1b[32m";
constexpr const char* R = "\x1b[31m";
constexpr const char* RESET = "\x1b[0m";

// Builds an SSH key with only fid and name set, which are the two fields the detail uses to name
// listed keys.
NewSshKeyModel key(std::string fid, std::string name) {
  NewSshKeyModel k;
  k.fid = std::move(fid);
  k.name = std::move(name);
  return k;
}

// A cluster listing two keys (one the project lacks), three instances (one the project lacks,
// one stopped), a join command and a kube host.
ClusterDetail full_detail() {
  auto c = cluster("clust_1", KubernetesClusterStatus::Available, "2024-06-13T09:30:00Z");
  c.name = "train";
  c.kube_host = "203.0.113.5";
  c.ssh_keys = {"sshkey_a", "sshkey_gone"};
  c.instances = {"i2", "i1", "i_elsewhere"};
  c.join_command = "kubeadm join 10.0.0.1:6443 --token abc";
  const std::vector<fetched::InstanceEntry> project_instances = {
      reachable_entry(), entry("i3", InstanceStatus::StatusRunning),
      entry("i2", InstanceStatus::StatusStopping)};
  const std::vector<NewSshKeyModel> keys = {key("sshkey_a", "laptop"), key("sshkey_b", "ci")};
  // Of the three project instances, only i1 and i2 are listed by the cluster; i3 is running but
  // not listed, and i_elsewhere matches no project instance.
  return cluster_detail(c, keys, project_instances);
}

TEST(ClusterDetail, TextHasEveryLabelInColumnNineteenAndBothSections) {
  // Only i1 counts toward "1/3": i2 is stopping and i3 is not listed. The table follows the
  // project instance order, i1 before i2, not the cluster's order. sshkey_gone has no key model,
  // so it reads "unknown", and sshkey_b is left out because the cluster does not list it.
  EXPECT_EQ(cluster_detail_text(full_detail(), test_now()),
            std::string("\n"
                        "Cluster: train\n"
                        "==================================================\n"
                        "FID:              clust_1\n"
                        "Project:          proj_a\n"
                        "Status:           ") +
                G + "Available" + RESET +
                "\n"
                "Region:           us-east-1\n"
                "Kube Host:        203.0.113.5\n"
                "Active Instances: 1/3\n"
                "Created:          2024-06-13T09:30:00Z (2d 2h ago)\n"
                "SSH Keys:         laptop, unknown\n"
                "\n"
                "Instances:\n"
                "╭───┬─────────┬────────────────┬────────────────────┬────────────╮\n"
                "│ # │ Name    │ Status         │ SSH                │ Private IP │\n"
                "├───┼─────────┼────────────────┼────────────────────┼────────────┤\n"
                "│ 0 │ node-i1 │ StatusRunning  │ ubuntu@203.0.113.7 │ 10.0.0.7   │\n"
                "│ 1 │ node-i2 │ StatusStopping │ -                  │ -          │\n"
                "╰───┴─────────┴────────────────┴────────────────────┴────────────╯\n"
                "\n"
                "Join Command:\n"
                "  kubeadm join 10.0.0.1:6443 --token abc\n"
                "\n");
}

TEST(ClusterDetail, AbsentPartsLeaveOutTheirLinesAndSections) {
  auto c = cluster("clust_2", KubernetesClusterStatus::Terminated, "2024-06-15T11:00:00Z");
  // i_elsewhere matches no project instance, so the count is 0/1 and the Instances section is left
  // out. The empty join command drops the Join Command section as well.
  c.instances = {"i_elsewhere"};
  c.join_command = "";
  // deleted_at carries a control sequence to check that the Deleted At line, present only when the
  // field is set, prints it escaped.
  c.deleted_at = "2024-06-15T11:50:00Z\x1b[2J";
  const auto detail =
      cluster_detail(c, {}, std::vector{entry("i1", InstanceStatus::StatusRunning)});
  // With no name set, the header shows "cl-" plus the fid. An absent kube host prints "-", and no
  // keys leave the SSH Keys value empty.
  EXPECT_EQ(cluster_detail_text(detail, test_now()),
            std::string("\n"
                        "Cluster: cl-clust_2\n"
                        "==================================================\n"
                        "FID:              clust_2\n"
                        "Project:          proj_a\n"
                        "Status:           ") +
                R + "Terminated" + RESET +
                "\n"
                "Region:           us-east-1\n"
                "Kube Host:        -\n"
                "Active Instances: 0/1\n"
                "Created:          2024-06-15T11:00:00Z (1h 0m ago)\n"
                "SSH Keys:         \n"
                "Deleted At:       2024-06-15T11:50:00Z\\x1b[2J\n"
                "\n");
}

TEST(ClusterDetail, JsonHasEveryMemberWithKeyNamesAndTheClustersInstances) {
  // Each listed key fid becomes an object with its name, "unknown" for sshkey_gone. The counts
  // appear as the numbers 1 and 3, and only the two matched instances are included, with members
  // sorted by byte order.
  EXPECT_EQ(pretty_json(cluster_detail_json(full_detail())), R"({
  "cluster": {
    "active_instances": 1,
    "created_at": "2024-06-13T09:30:00Z",
    "deleted_at": null,
    "fid": "clust_1",
    "join_command": "kubeadm join 10.0.0.1:6443 --token abc",
    "kube_host": "203.0.113.5",
    "name": "train",
    "project": "proj_a",
    "region": "us-east-1",
    "ssh_keys": [
      {
        "fid": "sshkey_a",
        "name": "laptop"
      },
      {
        "fid": "sshkey_gone",
        "name": "unknown"
      }
    ],
    "status": "Available",
    "total_instances": 3
  },
  "instances": [
    {
      "created_at": "2024-06-15T10:00:00Z",
      "fid": "i1",
      "name": "node-i1",
      "private_ip": "10.0.0.7",
      "region": null,
      "ssh_destination": "203.0.113.7",
      "status": "StatusRunning"
    },
    {
      "created_at": "2024-06-15T10:00:00Z",
      "fid": "i2",
      "name": "node-i2",
      "private_ip": null,
      "region": null,
      "ssh_destination": null,
      "status": "StatusStopping"
    }
  ]
}
)");
}

TEST(ClusterDetail, JsonKeepsAnEmptyJoinCommandAndNullsForAbsentValues) {
  auto c = cluster("clust_3", KubernetesClusterStatus::Pending, "t");
  // Unlike the text, the JSON keeps an empty join command as "". It gives null for the missing
  // kube host and deletion time, and empty arrays for keys and instances.
  c.join_command = "";
  const auto json = cluster_detail_json(cluster_detail(c, {}, {}));
  EXPECT_EQ(json.at("cluster").at("join_command"), "");
  EXPECT_TRUE(json.at("cluster").at("kube_host").is_null());
  EXPECT_TRUE(json.at("cluster").at("deleted_at").is_null());
  EXPECT_EQ(json.at("cluster").at("ssh_keys"), nlohmann::json::array());
  EXPECT_EQ(json.at("instances"), nlohmann::json::array());
}

TEST(ClusterTableRows, ProjectNameActiveCountAndAge) {
  auto known = cluster("c1", KubernetesClusterStatus::Available, "2024-06-15T09:00:00Z");
  known.instances = {"i1", "i2", "i3", "i4", "i5"};
  auto orphan = cluster("c2", KubernetesClusterStatus::Pending, "2024-06-15T11:58:30Z");
  orphan.project = "proj_gone";
  const NameMap projects = {{"proj_a", "research"}};
  // i_other is not a cluster instance, so c1's active count is 2 (i2 and i5). c2 lists no
  // instances and shows 0.
  const FidSet active = {"i2", "i5", "i_other"};

  // proj_gone is missing from the project map, so c2 shows "unknown". A creation less than an hour
  // before test_now() prints only minutes, "1m ago".
  const auto rows = cluster_table_rows(std::vector{known, orphan}, projects, active, test_now());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(cells_of(rows[0]),
            (std::vector<std::string>{"cl-c1", "research", "us-east-1", "\x1b[32mAvailable\x1b[0m",
                                      "2", "3h 0m ago"}));
  EXPECT_EQ(cells_of(rows[1]), (std::vector<std::string>{"cl-c2", "unknown", "us-east-1",
                                                         "\x1b[33mPending\x1b[0m", "0", "1m ago"}));
}

TEST(ClusterLines, EachPickerForm) {
  auto up = cluster("clust_1", KubernetesClusterStatus::Available, "t");
  up.kube_host = "203.0.113.9";
  up.instances = {"i1", "i2"};
  auto pending = cluster("clust_2", KubernetesClusterStatus::Pending, "t");
  pending.project = "proj_gone";
  const std::vector clusters = {up, pending};
  // Each picker form arranges the same fields differently. cluster_picker_lines marks an unnamed
  // project with "?" where table rows say "unknown", and a missing kube host prints "-".
  EXPECT_EQ(texts(cluster_choice_items(clusters)),
            (Lines{"cl-clust_1 (us-east-1, clust_1)", "cl-clust_2 (us-east-1, clust_2)"}));
  EXPECT_EQ(texts(cluster_status_items(clusters)),
            (Lines{"cl-clust_1 | us-east-1 | Available | 203.0.113.9",
                   "cl-clust_2 | us-east-1 | Pending | -"}));
  EXPECT_EQ(texts(cluster_picker_lines(clusters, NameMap{{"proj_a", "research"}})),
            (Lines{"cl-clust_1 | research | us-east-1 | Available | 203.0.113.9",
                   "cl-clust_2 | ? | us-east-1 | Pending | -"}));
  // The info lines count every listed instance; no active set is involved.
  EXPECT_EQ(texts(cluster_info_lines(clusters)),
            (Lines{"cl-clust_1 | us-east-1 | Available | 2 instances",
                   "cl-clust_2 | us-east-1 | Pending | 0 instances"}));
}

TEST(ClusterJson, CountsAndProjectName) {
  auto c = cluster("clust_1", KubernetesClusterStatus::Terminated, "2024-06-01T00:00:00Z");
  c.instances = {"i1", "i2", "i3", "i4", "i5"};
  c.ssh_keys = {"k1"};
  c.project = "proj_gone";
  // In the listing, ssh_keys stays a plain array of fids, unlike the detail JSON. active_instances
  // counts i1 and i4 of the five listed, and i_other is ignored.
  const auto array =
      cluster_json(std::vector{c}, NameMap{{"proj_a", "research"}}, FidSet{"i1", "i4", "i_other"});
  EXPECT_EQ(array.dump(), R"([{"active_instances":2,"created_at":"2024-06-01T00:00:00Z",)"
                          R"("fid":"clust_1","kube_host":null,"name":"cl-clust_1",)"
                          R"("project_fid":"proj_gone","project_name":"unknown",)"
                          R"("region":"us-east-1","ssh_keys":["k1"],"status":"Terminated",)"
                          R"("total_instances":5}])");
  c.project = "proj_a";
  c.kube_host = "203.0.113.9";
  // An empty active set yields 0, and a known project gives its name.
  const auto obj = cluster_json_object(c, NameMap{{"proj_a", "research"}}, FidSet{});
  EXPECT_EQ(obj.at("project_name"), "research");
  EXPECT_EQ(obj.at("kube_host"), "203.0.113.9");
  EXPECT_EQ(obj.at("active_instances"), 0);
}

TEST(SshKeyRefJson, OneReferencePerListedFid) {
  const std::vector<std::string> fids = {"k2", "k_gone", "k2"};
  // Duplicate fids and their order are kept, one reference each, with "unknown" for a fid not in
  // the map.
  EXPECT_EQ(ssh_key_ref_json(fids, NameMap{{"k2", "ci"}}).dump(),
            R"([{"fid":"k2","name":"ci"},{"fid":"k_gone","name":"unknown"},)"
            R"({"fid":"k2","name":"ci"}])");
  EXPECT_EQ(ssh_key_ref_json({}, {}).dump(), "[]");
}

TEST(ColourClusterStatus, WrapsTheWordInItsColour) {
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Pending), "\x1b[33mPending\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Available), "\x1b[32mAvailable\x1b[0m");
  EXPECT_EQ(colour_cluster_status(KubernetesClusterStatus::Terminated),
            "\x1b[31mTerminated\x1b[0m");
}

}  // namespace
}  // namespace qcli::output
