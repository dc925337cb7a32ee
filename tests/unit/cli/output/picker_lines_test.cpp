/*
 * Checks the one-line summaries shown in pickers and menus for bids, clusters, projects, statuses,
 * SSH keys and instances. Each function returns one string per record in input order, except the
 * SSH picker lines, which follow a list of positions. Missing values fall back to text that
 * differs from form to form, such as unknown, a dash or a question mark, so each form is pinned
 * separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output/bid_lines.h"
#include "cli/output/cluster_lines.h"
#include "cli/output/menu_items.h"
#include "cli/output/ssh_picker_lines.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

TEST(BidLines, RegionFallbacksDifferPerLine) {
  auto with_region = bid("b1", BidStatus::Allocated, "t");
  with_region.instances = {"i1", "i2", "i3"};
  // Three listed instances out of four requested give the 3/4 count in the bid line.
  with_region.instance_quantity = 4;
  auto without = bid("b2", BidStatus::Open, "t");
  without.region.reset();
  const std::vector bids = {with_region, without};
  EXPECT_EQ(bid_choice_items(bids),
            (Lines{"bid-b1 (project: proj_a, region: us-east-1, status: Allocated)",
                   "bid-b2 (project: proj_a, region: unknown, status: Open)"}));
  // Without a region, the choice item says unknown but the list line shows a dash; the second bid
  // lists no instances, giving 0/1.
  EXPECT_EQ(bid_lines(bids), (Lines{"bid-b1 | it_a | us-east-1 | Allocated | 3/4",
                                    "bid-b2 | it_a | - | Open | 0/1"}));
}

TEST(ClusterLines, EachPickerForm) {
  auto up = cluster("clust_1", KubernetesClusterStatus::Available, "t");
  up.kube_host = "203.0.113.9";
  up.instances = {"i1", "i2"};
  auto pending = cluster("clust_2", KubernetesClusterStatus::Pending, "t");
  pending.project = "proj_gone";
  const std::vector clusters = {up, pending};
  EXPECT_EQ(cluster_choice_items(clusters),
            (Lines{"cl-clust_1 (us-east-1, clust_1)", "cl-clust_2 (us-east-1, clust_2)"}));
  EXPECT_EQ(cluster_status_items(clusters),
            (Lines{"cl-clust_1 | us-east-1 | Available | 203.0.113.9",
                   "cl-clust_2 | us-east-1 | Pending | -"}));
  // proj_gone has no name in the map and is shown as a question mark, while a missing kube host
  // shows a dash.
  EXPECT_EQ(cluster_picker_lines(clusters, NameMap{{"proj_a", "research"}}),
            (Lines{"cl-clust_1 | research | us-east-1 | Available | 203.0.113.9",
                   "cl-clust_2 | ? | us-east-1 | Pending | -"}));
  // The count is the length of the instance list, so it is zero when none are listed.
  EXPECT_EQ(cluster_info_lines(clusters),
            (Lines{"cl-clust_1 | us-east-1 | Available | 2 instances",
                   "cl-clust_2 | us-east-1 | Pending | 0 instances"}));
}

TEST(MenuItems, ProjectsAndStatuses) {
  const std::vector<client::models::ProjectModel> projects = {{"proj_a", "research", "t"}};
  EXPECT_EQ(project_menu_items(projects), (Lines{"research (proj_a)"}));
  const std::vector statuses = {InstanceStatus::StatusTerminated, InstanceStatus::StatusError};
  EXPECT_EQ(status_name_items(statuses), (Lines{"StatusTerminated", "StatusError"}));
}

TEST(SshKeyChoiceItems, NameAndKeyType) {
  auto key = [](std::string name, std::string public_key) {
    client::models::NewSshKeyModel k;
    k.name = std::move(name);
    k.public_key = std::move(public_key);
    return k;
  };
  const std::vector keys = {
      key("laptop", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI me@host"),
      key("padded", " \t ecdsa-sha2-nistp256\u00a0AAAA"),  // any Unicode white space ends it
      key("empty", ""),
      key("blank", " \n\u3000"),
  };
  EXPECT_EQ(ssh_key_choice_items(keys),
            (Lines{"laptop (ssh-ed25519)", "padded (ecdsa-sha2-nistp256)", "empty (unknown)",
                   "blank (unknown)"}));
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
  // Position 7 has no entry and is expected to be skipped without failing, leaving three lines in
  // the order 1, 0, 2.
  const std::vector<std::size_t> positions = {1, 0, 7, 2};  // display order; 7 is out of range

  // Every age is 2h 0m because the fixtures create instances two hours before test_now. The
  // unselectable entry is wrapped in red colour codes and tagged unavailable, the type with no
  // GPUs shows unknown for its GPU part, and only the record with a region lists one.
  EXPECT_EQ(ssh_picker_lines(entries, positions, types, test_now()),
            (Lines{"\x1b[31mnode-i2 | it_cpu | unknown | StatusStopped | member_a | 2h 0m ago"
                   " [unavailable]\x1b[0m",
                   "node-i1 | it_gpu | 8x H100 | us-east-1 | StatusRunning | member_a | 2h 0m ago",
                   "node-i3 | it_gone | unknown | StatusRunning | member_a | 2h 0m ago"}));
}

}  // namespace
}  // namespace qcli::output
