/*
 * Pins the exact JSON produced for bids, instances, clusters and SSH key references, and the
 * pretty printer that writes it out. Members come out sorted by key, absent optional values become
 * null, and fids missing from a name map are shown as unknown. Comparing whole dumped strings
 * catches changes to key names, order and value types at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output/bid_json.h"
#include "cli/output/cluster_json.h"
#include "cli/output/instance_json.h"
#include "cli/output/json_document.h"
#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

TEST(BidJson, EveryMemberInByteOrderWithNullsForAbsentValues) {
  auto b = bid("bid_1", BidStatus::Preempting, "2024-06-01T00:00:00Z");
  b.instance_type = "it_gone";
  b.instances = {"i1", "i2"};
  b.region.reset();
  b.created_by = "member_nameless";
  // The name map has no entry for member_nameless, so created_by_name is expected to be null while
  // created_by keeps the raw fid.
  const auto doc = nlohmann::json{{"bids", bid_json(std::vector{b}, NameMap{{"m", "x"}})}};
  EXPECT_EQ(pretty_json(doc), R"({
  "bids": [
    {
      "created_at": "2024-06-01T00:00:00Z",
      "created_by": "member_nameless",
      "created_by_name": null,
      "fid": "bid_1",
      "instance_quantity": 1,
      "instance_type": "it_gone",
      "instances": [
        "i1",
        "i2"
      ],
      "limit_price": "$2.50",
      "name": "bid-bid_1",
      "project": "proj_a",
      "region": null,
      "status": "Preempting"
    }
  ]
}
)");
}

TEST(BidJson, NamesAKnownCreator) {
  const auto b = bid("bid_1", BidStatus::Open, "t");
  const auto obj = bid_json_object(b, NameMap{{"member_a", "alice"}});
  EXPECT_EQ(obj.at("created_by_name"), "alice");
  EXPECT_EQ(obj.at("region"), "us-east-1");
  // An empty bid list still yields a JSON array rather than null.
  EXPECT_TRUE(bid_json(std::vector<BidModel>{}, {}).is_array());
}

TEST(InstanceJson, ShownStatusNameAndNullAddresses) {
  auto with = entry("i1", InstanceStatus::StatusRunning);
  with.instance.ssh_destination = "203.0.113.7";
  with.instance.private_ip = "10.0.0.7";
  with.instance.region = "eu-1";
  const auto array = instance_json(std::vector{with, entry("i2", InstanceStatus::StatusError)});
  EXPECT_EQ(array.dump(), R"([{"created_at":"2024-06-15T10:00:00Z","fid":"i1","name":"node-i1",)"
                          R"("private_ip":"10.0.0.7","region":"eu-1",)"
                          R"("ssh_destination":"203.0.113.7","status":"StatusRunning"},)"
                          R"({"created_at":"2024-06-15T10:00:00Z","fid":"i2","name":"node-i2",)"
                          R"("private_ip":null,"region":null,"ssh_destination":null,)"
                          R"("status":"StatusError"}])");
}

TEST(ClusterJson, CountsAndProjectName) {
  auto c = cluster("clust_1", KubernetesClusterStatus::Terminated, "2024-06-01T00:00:00Z");
  c.instances = {"i1", "i2", "i3", "i4", "i5"};
  c.ssh_keys = {"k1"};
  c.project = "proj_gone";
  // Only i1 and i4 of the cluster's five instances are in the active set, so active_instances is 2
  // while total_instances is 5; i_other is ignored.
  const auto array =
      cluster_json(std::vector{c}, NameMap{{"proj_a", "research"}}, FidSet{"i1", "i4", "i_other"});
  EXPECT_EQ(array.dump(), R"([{"active_instances":2,"created_at":"2024-06-01T00:00:00Z",)"
                          R"("fid":"clust_1","kube_host":null,"name":"cl-clust_1",)"
                          R"("project_fid":"proj_gone","project_name":"unknown",)"
                          R"("region":"us-east-1","ssh_keys":["k1"],"status":"Terminated",)"
                          R"("total_instances":5}])");
  // proj_gone has no name in the map, which gave project_name unknown above; once the project is
  // proj_a, the name resolves.
  c.project = "proj_a";
  c.kube_host = "203.0.113.9";
  const auto obj = cluster_json_object(c, NameMap{{"proj_a", "research"}}, FidSet{});
  EXPECT_EQ(obj.at("project_name"), "research");
  EXPECT_EQ(obj.at("kube_host"), "203.0.113.9");
  EXPECT_EQ(obj.at("active_instances"), 0);
}

TEST(SshKeyRefJson, OneReferencePerListedFid) {
  const std::vector<std::string> fids = {"k2", "k_gone", "k2"};
  // Fids are kept as listed: the repeated k2 yields two references, and an unmapped fid is named
  // unknown.
  EXPECT_EQ(ssh_key_ref_json(fids, NameMap{{"k2", "ci"}}).dump(),
            R"([{"fid":"k2","name":"ci"},{"fid":"k_gone","name":"unknown"},)"
            R"({"fid":"k2","name":"ci"}])");
  EXPECT_EQ(ssh_key_ref_json({}, {}).dump(), "[]");
}

TEST(PrettyJson, KeepsNonAsciiAndReplacesBadBytesInsteadOfThrowing) {
  EXPECT_EQ(pretty_json(nlohmann::json{{"b", "日本"}, {"a", "x"}}),
            "{\n  \"a\": \"x\",\n  \"b\": \"日本\"\n}\n");
  // A string holding an invalid byte is written with that byte replaced rather than rejected, and
  // non-ASCII text stays unescaped.
  EXPECT_EQ(pretty_json(nlohmann::json("a\xff")), "\"a\xEF\xBF\xBD\"\n");
}

}  // namespace
}  // namespace qcli::output
