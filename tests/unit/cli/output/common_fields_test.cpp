/*
 * Checks the shared lookups behind the output formatters: turning fids into display names,
 * building a name map from project records, picking out active instances, and counting a cluster's
 * members among them. Each test compares small fixture records with literal expectations,
 * including empty input.
 */
#include "cli/output/common_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/models/project_model.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

TEST(NamesForFids, OneNamePerFidInOrderWithUnknownGaps) {
  const NameMap names = {{"k1", "laptop"}, {"k2", "ci"}};
  // K1 differs from k1 only in case and is expected to give "unknown", so the lookup is
  // case-sensitive; each repeated fid yields its own entry.
  const std::vector<std::string> fids = {"k2", "K1", "k1", "k2", "k9"};
  EXPECT_EQ(names_for_fids(fids, names),
            (std::vector<std::string>{"ci", "unknown", "laptop", "ci", "unknown"}));
  EXPECT_TRUE(names_for_fids({}, names).empty());
}

TEST(NamesByFid, EveryRecordsNameTheLaterOfTwoWithOneFidKept) {
  const std::vector<client::models::ProjectModel> projects = {{.fid = "p1", .name = "first"},
                                                              {.fid = "p2", .name = "other"},
                                                              {.fid = "p1", .name = "second"}};
  // p1 appears twice, and the expected map keeps one key holding the later record's name, second.
  EXPECT_EQ(names_by_fid(projects), (NameMap{{"p1", "second"}, {"p2", "other"}}));
  EXPECT_TRUE(names_by_fid(std::vector<client::models::ProjectModel>{}).empty());
}

TEST(ActiveInstanceFids, NewThroughRunningAreActive) {
  std::vector<fetched::InstanceEntry> entries;
  for (int s = 0; s <= static_cast<int>(InstanceStatus::StatusError); ++s) {
    entries.push_back(entry("i" + std::to_string(s), static_cast<InstanceStatus>(s)));
  }
  entries.push_back(entry("i5", InstanceStatus::StatusRunning));  // listed twice, held once
  EXPECT_EQ(active_instance_fids(entries), (FidSet{"i0", "i1", "i2", "i3", "i4", "i5"}));
}

TEST(ActiveInstanceCount, CountsListElementsInTheSet) {
  auto c = cluster("c", KubernetesClusterStatus::Available, "2024-01-01T00:00:00Z");
  c.instances = {"i1", "i2", "i3", "i1", "i9"};
  // Repeats count each time they appear, so i1 twice plus i3 gives 3; i9 is not in the set.
  EXPECT_EQ(active_instance_count(c, FidSet{"i1", "i3"}), 3u);
  EXPECT_EQ(active_instance_count(c, FidSet{}), 0u);
}

}  // namespace
}  // namespace qcli::output
