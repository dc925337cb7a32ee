// Every service record read from a realistic body, in its object form and its array form.

#include <gtest/gtest.h>

#include "client/json/document.h"
#include "client/models/models.h"

namespace qcli::client::models {
namespace {

using json::read_document;

// The failure message, with its error text and line:column, is streamed only when the assertion
// fails, so error() is read only when no value exists. On failure the caller gets a
// default-constructed T, so later checks fail cleanly instead of throwing.
template <class T>
T read_ok(const std::expected<T, json::ReadError>& result) {
  EXPECT_TRUE(result.has_value()) << result.error().message << " at " << result.error().line << ":"
                                  << result.error().column;
  return result.value_or(T{});
}

// In object form the unknown nested "owner" member is skipped. In array form the values are taken
// by position as fid, name, created_at, and both timestamps are kept as the exact text given.
TEST(ProjectList, ReadsObjectAndArrayForms) {
  const auto projects = read_ok(read_document<std::vector<ProjectModel>>(R"([
    {"fid": "proj_01HZ", "name": "research", "created_at": "2024-05-01T10:00:00Z",
     "owner": {"fid": "user_1", "roles": ["admin"]}},
    ["proj_02AB", "inference", "2024-06-02T08:30:00.123456+00:00"]
  ])"));
  const std::vector<ProjectModel> expected = {
      {"proj_01HZ", "research", "2024-05-01T10:00:00Z"},
      {"proj_02AB", "inference", "2024-06-02T08:30:00.123456+00:00"}};
  EXPECT_EQ(projects, expected);
}

TEST(ProjectList, EmptyListAndWrongTopLevel) {
  EXPECT_EQ(read_ok(read_document<std::vector<ProjectModel>>(" [ ] ")),
            std::vector<ProjectModel>{});
  // Wrapping the list in an object is refused outright; the reader does not look for the sequence
  // inside it.
  const auto as_object = read_document<std::vector<ProjectModel>>(R"({"data":[]})");
  ASSERT_FALSE(as_object.has_value());
  EXPECT_EQ(as_object.error(), (json::ReadError{"invalid type: map, expected a sequence", 1, 0}));
}

// The boolean required flag sits last, so the array form needs all six positions, with true or
// false at the end.
TEST(SshKeyList, ReadsBothForms) {
  const auto keys = read_ok(read_document<std::vector<NewSshKeyModel>>(R"([
    {"fid":"sshkey_1","name":"laptop","project":"proj_1",
     "public_key":"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIFoo user@laptop",
     "created_at":"2024-01-01T00:00:00Z","required":false},
    ["sshkey_2","ci","proj_1","ssh-rsa AAAAB3Nza ci@runner","2024-02-01T00:00:00Z",true]
  ])"));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (NewSshKeyModel{"sshkey_1", "laptop", "proj_1",
                                     "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIFoo user@laptop",
                                     "2024-01-01T00:00:00Z", false}));
  EXPECT_EQ(keys[1], (NewSshKeyModel{"sshkey_2", "ci", "proj_1", "ssh-rsa AAAAB3Nza ci@runner",
                                     "2024-02-01T00:00:00Z", true}));
}

// An absent member and an explicit null both give std::nullopt for the optional texts. In array
// form each optional slot still needs a null placeholder, and an empty project_ids array reads as
// an empty vector.
TEST(TeammateList, OptionalTextsAndProjectIds) {
  const auto teammates = read_ok(read_document<std::vector<TeammateResponse>>(R"([
    {"id":"u-1","fid":"member_1","user_name":"ada","email":"ada@example.com",
     "organization_role":"admin","project_ids":["proj_1","proj_2"],"deactivated_at":null},
    {"id":"u-2","fid":"member_2","project_ids":[]},
    ["u-3","member_3",null,null,"viewer",["proj_9"],"2024-03-03T00:00:00Z"]
  ])"));
  ASSERT_EQ(teammates.size(), 3u);
  EXPECT_EQ(teammates[0], (TeammateResponse{"u-1",
                                            "member_1",
                                            "ada",
                                            "ada@example.com",
                                            "admin",
                                            {"proj_1", "proj_2"},
                                            std::nullopt}));
  EXPECT_EQ(teammates[1],
            (TeammateResponse{
                "u-2", "member_2", std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt}));
  EXPECT_EQ(teammates[2], (TeammateResponse{"u-3",
                                            "member_3",
                                            std::nullopt,
                                            std::nullopt,
                                            "viewer",
                                            {"proj_9"},
                                            "2024-03-03T00:00:00Z"}));
}

// The array form carries a null for the optional network_type. Its trailing counts 0 and -1 show
// that negative integers are accepted in those slots.
TEST(InstanceTypeList, ReadsIntegersAndOptionalNetwork) {
  const auto types = read_ok(read_document<std::vector<InstanceTypeModel>>(R"([
    {"fid":"it_h100x8","name":"8xH100","num_cpus":208,"cpu_type":"Xeon 8480","ram_gb":1800,
     "num_gpus":8,"gpu_type":"H100","gpu_memory_gb":80,"gpu_socket":"SXM5","local_storage_gb":30000,
     "network_type":"InfiniBand","ib_count":8,"bridge_count":0},
    ["it_a100","1xA100",30,"EPYC",200,1,"A100",40,"PCIe",512,null,0,-1]
  ])"));
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0], (InstanceTypeModel{"it_h100x8", "8xH100", 208, "Xeon 8480", 1800, 8, "H100",
                                         80, "SXM5", 30000, "InfiniBand", 8, 0}));
  EXPECT_EQ(types[1], (InstanceTypeModel{"it_a100", "1xA100", 30, "EPYC", 200, 1, "A100", 40,
                                         "PCIe", 512, std::nullopt, 0, -1}));
}

// lowest_allocated_price and default_image_version are optional: they are present in the first
// record and null in the second.
TEST(AuctionList, ReadsBothForms) {
  const auto auctions = read_ok(read_document<std::vector<AuctionModel>>(R"([
    {"fid":"auc_1","instance_type":"it_h100x8","region":"us-central1-a","capacity":12,
     "last_instance_price":"$12.00","lowest_allocated_price":"$9.50","adjustable_memory":true,
     "default_image_version":"ubuntu-22.04-cuda12"},
    ["auc_2","it_a100","eu-west1-b",0,"$1.10",null,false,null]
  ])"));
  ASSERT_EQ(auctions.size(), 2u);
  EXPECT_EQ(auctions[0], (AuctionModel{"auc_1", "it_h100x8", "us-central1-a", 12, "$12.00", "$9.50",
                                       true, "ubuntu-22.04-cuda12"}));
  EXPECT_EQ(auctions[1], (AuctionModel{"auc_2", "it_a100", "eu-west1-b", 0, "$1.10", std::nullopt,
                                       false, std::nullopt}));
}

// capacity must be an i32, taken only from an integer token. Integers in range round-trip through
// std::to_string, and each refusal is reported just after the offending token. For example, the
// prefix is 56 characters long, so "2147483648" fails at column 56 + 10 = 66.
TEST(AuctionList, IntegerAndBooleanRefusals) {
  struct Case {
    std::string capacity;
    std::string message;
  };
  const Case cases[] = {
      {"2147483647", ""},
      {"-2147483648", ""},
      {"2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"3.0", "invalid type: floating point `3.0`, expected i32"},
      {"\"3\"", "invalid type: string \"3\", expected i32"},
      {"-0", "invalid type: floating point `-0.0`, expected i32"},
      {"1e3", "invalid type: floating point `1000.0`, expected i32"},
  };
  for (const Case& c : cases) {
    const std::string prefix = R"([{"fid":"a","instance_type":"t","region":"r","capacity":)";
    const std::string body =
        prefix + c.capacity + R"(,"last_instance_price":"1","adjustable_memory":false}])";
    const auto result = read_document<std::vector<AuctionModel>>(body);
    // An empty message marks a case that must be accepted.
    if (c.message.empty()) {
      ASSERT_TRUE(result.has_value()) << c.capacity;
      EXPECT_EQ(std::to_string((*result)[0].capacity), c.capacity);
    } else {
      ASSERT_FALSE(result.has_value()) << c.capacity;
      EXPECT_EQ(result.error(), (json::ReadError{c.message, 1, prefix.size() + c.capacity.size()}));
    }
  }
  // A boolean member refuses the integer 1; no truthiness conversion is applied.
  const auto flag = read_document<std::vector<AuctionModel>>(
      R"([{"fid":"a","instance_type":"t","region":"r","capacity":1,"last_instance_price":"1",)"
      R"("adjustable_memory":1}])");
  ASSERT_FALSE(flag.has_value());
  EXPECT_EQ(flag.error().message, "invalid type: integer `1`, expected a boolean");
}

// The same cluster text is read on its own and as the first entry of a list, and both must match
// the same expected value.
TEST(ClusterList, ReadsRecordAndSingleCluster) {
  const std::string_view cluster = R"({
    "fid": "clust_1", "project": "proj_1", "name": "train-east", "region": "us-east-1",
    "created_at": "2024-04-04T04:04:04Z", "kube_host": "10.0.0.5",
    "ssh_keys": ["sshkey_1"], "instances": ["inst_1", "inst_2"],
    "join_command": "kubeadm join 10.0.0.5:6443 --token abc",
    "status": "Available", "deleted_at": null, "k8s_version": "1.29.3"
  })";
  const KubernetesClusterModel expected{"clust_1",
                                        "proj_1",
                                        "train-east",
                                        "us-east-1",
                                        "2024-04-04T04:04:04Z",
                                        "10.0.0.5",
                                        {"sshkey_1"},
                                        {"inst_1", "inst_2"},
                                        "kubeadm join 10.0.0.5:6443 --token abc",
                                        KubernetesClusterStatus::Available,
                                        std::nullopt,
                                        "1.29.3"};
  EXPECT_EQ(read_ok(read_document<KubernetesClusterModel>(cluster)), expected);
  const auto list = read_ok(read_document<std::vector<KubernetesClusterModel>>(
      "[" + std::string(cluster) +
      R"(,["clust_2","proj_1","pending","eu","t",null,[],[],null,"Pending",null,"1.30"]])"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], expected);
  EXPECT_EQ(list[1].status, KubernetesClusterStatus::Pending);
  EXPECT_EQ(list[1].kube_host, std::nullopt);
  EXPECT_EQ(list[1].k8s_version, "1.30");
}

// order_type has no matching field in BidModel and is skipped. The text spans exactly 13 lines
// with instance_quantity on its fourth, which the line-position test below relies on.
constexpr std::string_view kBidBody = R"({
  "fid": "bid_01J0", "name": "train-llm", "project": "proj_1", "created_by": "member_1",
  "created_at": "2024-07-01T12:00:00Z", "deactivated_at": null, "limit_price": "$25.00",
  "instance_quantity": 2, "instance_type": "it_h100x8", "region": "us-central1-a",
  "instances": ["inst_a", "inst_b"],
  "launch_specification": {
    "volumes": ["vol_1"], "ssh_keys": ["sshkey_1", "sshkey_2"],
    "startup_script": "#!/bin/bash\necho ready\n", "kubernetes_cluster": null,
    "image_version": "ubuntu-22.04", "memory_gb": 512
  },
  "status": "Allocated",
  "order_type": "spot"
})";

// The expected bid carries no order_type. Its launch specification has no kubernetes_cluster,
// matching the null in the body.
BidModel expected_bid() {
  return BidModel{"bid_01J0",
                  "train-llm",
                  "proj_1",
                  "member_1",
                  "2024-07-01T12:00:00Z",
                  std::nullopt,
                  "$25.00",
                  2,
                  "it_h100x8",
                  "us-central1-a",
                  {"inst_a", "inst_b"},
                  LaunchSpecificationModel{{"vol_1"},
                                           {"sshkey_1", "sshkey_2"},
                                           "#!/bin/bash\necho ready\n",
                                           std::nullopt,
                                           "ubuntu-22.04",
                                           512},
                  BidStatus::Allocated};
}

TEST(Bid, ReadsObjectForm) {
  EXPECT_EQ(read_ok(read_document<BidModel>(kBidBody)), expected_bid());
}

TEST(Bid, ReadsArrayFormWithNestedArrayLaunchSpecification) {
  const auto bid = read_ok(read_document<BidModel>(
      R"(["bid_01J0","train-llm","proj_1","member_1","2024-07-01T12:00:00Z",null,"$25.00",2,)"
      R"("it_h100x8","us-central1-a",["inst_a","inst_b"],)"
      R"([["vol_1"],["sshkey_1","sshkey_2"],"#!/bin/bash\necho ready\n",null,"ubuntu-22.04",512],)"
      R"({"Allocated":null}])"));
  EXPECT_EQ(bid, expected_bid());
}

// launch_specification is a required struct, so null is refused rather than read as empty. The
// error column is body.find(":null") + 5, which is just after the null.
TEST(Bid, LaunchSpecificationFaults) {
  const std::string_view body =
      R"({"fid":"b","name":"n","project":"p","created_by":"c","created_at":"t","limit_price":"1",)"
      R"("instance_quantity":1,"instance_type":"it","instances":[],"launch_specification":null,)"
      R"("status":"Open"})";
  const auto null_launch = read_document<BidModel>(body);
  ASSERT_FALSE(null_launch.has_value());
  EXPECT_EQ(null_launch.error(),
            (json::ReadError{"invalid type: null, expected struct LaunchSpecificationModel", 1,
                             body.find(":null") + 5}));
  // A three-element array for the six-field launch specification is refused by length. Column 36
  // is just after its closing bracket: 1 for the brace, plus 22 for the quoted key, plus 1 for the
  // colon, plus 12 for the array.
  const auto short_launch = read_document<BidModel>(R"({"launch_specification":[[],[],null]})");
  ASSERT_FALSE(short_launch.has_value());
  EXPECT_EQ(
      short_launch.error(),
      (json::ReadError{"invalid length 3, expected struct LaunchSpecificationModel with 6 elements",
                       1, 36}));
}

// A missing next_cursor reads as std::nullopt, and an empty data array gives an empty page.
TEST(BidsPage, ReadsDataAndCursor) {
  const auto page = read_ok(read_document<GetBidsResponse>(
      std::string(R"({"data":[)") + std::string(kBidBody) + R"(],"next_cursor":"c2"})"));
  ASSERT_EQ(page.data.size(), 1u);
  EXPECT_EQ(page.data[0], expected_bid());
  EXPECT_EQ(page.next_cursor, "c2");

  const auto last = read_ok(read_document<GetBidsResponse>(R"({"data": []})"));
  EXPECT_TRUE(last.data.empty());
  EXPECT_EQ(last.next_cursor, std::nullopt);
}

TEST(BidsPage, NullDataIsRefused) {
  const auto page = read_document<GetBidsResponse>(R"({"data":null,"next_cursor":null})");
  ASSERT_FALSE(page.has_value());
  // data must be a sequence even when the cursor is null. Column 12 is right after the null in
  // {"data":null.
  EXPECT_EQ(page.error(), (json::ReadError{"invalid type: null, expected a sequence", 1, 12}));
}

TEST(BidsPage, FaultInsideTheLastBidIsPositionedByLine) {
  std::string body = R"({"data":[)";
  body += kBidBody;
  body += ",\n";
  std::string broken(kBidBody);
  // Replacing 22 characters removes exactly the text "instance_quantity": 2, which is 19 for the
  // quoted key plus the colon, the space and the digit, and puts 2.5 in its place.
  broken.replace(broken.find("\"instance_quantity\": 2"), 22, "\"instance_quantity\": 2.5");
  body += broken;
  body += "]}";
  const auto page = read_document<GetBidsResponse>(body);
  ASSERT_FALSE(page.has_value());
  // The first bid takes lines 1 to 13; the second starts on line 14 and has its quantity on its
  // fourth line, the fault right after "2.5".
  const std::size_t column = std::string_view(R"(  "instance_quantity": 2.5)").size();
  EXPECT_EQ(page.error(),
            (json::ReadError{"invalid type: floating point `2.5`, expected i32", 13 + 4, column}));
}

constexpr std::string_view kInstanceBody = R"({
  "fid": "inst_a", "name": "train-llm-0", "project": "proj_1",
  "created_at": "2024-07-01T12:01:00Z", "created_by": "member_1", "instance_type": "it_h100x8",
  "region": "us-central1-a", "bid": "bid_01J0", "reservation": null,
  "ssh_destination": "203.0.113.7:2222", "private_ip": "10.1.2.3",
  "status": "STATUS_RUNNING"
})";

// The three instances cover an optional text that is present, one that is absent and one that is
// explicitly null. The absent and null cases must both give std::nullopt, and the status strings
// STATUS_* map to the InstanceStatus values.
TEST(InstancesPage, ReadsOptionalTextsPresentAbsentAndNull) {
  const auto page = read_ok(read_document<GetInstancesResponse>(
      std::string(R"({"next_cursor":null,"data":[)") + std::string(kInstanceBody) +
      R"(,{"fid":"inst_b","name":"n1","project":"p","created_at":"t","created_by":"c",)"
      R"("instance_type":"it","status":"STATUS_NEW"},)"
      R"({"fid":"inst_c","name":"n2","project":"p","created_at":"t","created_by":"c",)"
      R"("instance_type":"it","region":null,"bid":null,"reservation":null,)"
      R"("ssh_destination":null,"private_ip":null,"status":"STATUS_ERROR"}]})"));
  ASSERT_EQ(page.data.size(), 3u);
  EXPECT_EQ(page.next_cursor, std::nullopt);
  EXPECT_EQ(page.data[0],
            (InstanceModel{"inst_a", "train-llm-0", "proj_1", "2024-07-01T12:01:00Z", "member_1",
                           "it_h100x8", "us-central1-a", "bid_01J0", std::nullopt,
                           "203.0.113.7:2222", "10.1.2.3", InstanceStatus::StatusRunning}));
  // The braced list copies both records, so the loop checks values rather than references into
  // page.data.
  for (const InstanceModel& bare : {page.data[1], page.data[2]}) {
    EXPECT_EQ(bare.region, std::nullopt);
    EXPECT_EQ(bare.bid, std::nullopt);
    EXPECT_EQ(bare.reservation, std::nullopt);
    EXPECT_EQ(bare.ssh_destination, std::nullopt);
    EXPECT_EQ(bare.private_ip, std::nullopt);
  }
  EXPECT_EQ(page.data[2].status, InstanceStatus::StatusError);
}

// A page in array form is [data, next_cursor], and each instance inside it is a positional array
// of 12 values ending in the status.
TEST(InstancesPage, ArrayFormPageAndInstance) {
  const auto page = read_ok(read_document<GetInstancesResponse>(
      R"([[["i","n","p","t","c","it",null,null,null,"h:22",null,"STATUS_STOPPED"]],"next"])"));
  ASSERT_EQ(page.data.size(), 1u);
  EXPECT_EQ(page.data[0].ssh_destination, "h:22");
  EXPECT_EQ(page.data[0].status, InstanceStatus::StatusStopped);
  EXPECT_EQ(page.next_cursor, "next");
}

// A non-string value for an optional text is an error and is not treated as absent. Column 40 is
// right after the 5.
TEST(InstancesPage, WrongTypeForOptionalText) {
  const auto page =
      read_document<GetInstancesResponse>(R"({"data":[{"fid":"i","ssh_destination": 5}]})");
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), (json::ReadError{"invalid type: integer `5`, expected a string", 1, 40}));
}

// The record-level rules on the service's own smallest record.
struct ProjectFault {
  std::string_view body;
  json::ReadError error;
};

class ProjectFaultTest : public testing::TestWithParam<ProjectFault> {};

// Each parameter pairs a body with its exact error, so both the message and the line:column
// position must match.
TEST_P(ProjectFaultTest, Refuses) {
  const auto result = read_document<std::vector<ProjectModel>>(GetParam().body);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), GetParam().error);
}

// Lines and columns count from 1, except that empty input reports column 0. Missing fields are
// reported at the record's closing brace, for example column 24 for the first case. Duplicates are
// reported right after the second key, and an escaped key counts as its unescaped text, which
// gives column 23. Key matching is case-sensitive, so FID leaves fid missing. An array that is too
// long is reported at the first character of the extra element, column 16.
INSTANTIATE_TEST_SUITE_P(
    Records, ProjectFaultTest,
    testing::Values(
        ProjectFault{R"([{"fid":"p1","name":"n"}])", {"missing field `created_at`", 1, 24}},
        ProjectFault{R"([{"name":"n"}])", {"missing field `fid`", 1, 13}},
        ProjectFault{R"([{"fid":"p1","fid":"p2","name":"n","created_at":"t"}])",
                     {"duplicate field `fid`", 1, 18}},
        ProjectFault{R"([{"fid":"p1","f\u0069d":"p2"}])", {"duplicate field `fid`", 1, 23}},
        ProjectFault{R"([["p1","n"]])",
                     {"invalid length 2, expected struct ProjectModel with 3 elements", 1, 11}},
        ProjectFault{R"([["p1","n","t","x"]])", {"trailing characters", 1, 16}},
        ProjectFault{R"([{"FID":"p1","name":"n","created_at":"t"}])",
                     {"missing field `fid`", 1, 41}},
        ProjectFault{"[null]", {"invalid type: null, expected struct ProjectModel", 1, 5}},
        ProjectFault{"", {"EOF while parsing a value", 1, 0}},
        ProjectFault{"  \n ", {"EOF while parsing a value", 2, 1}},
        ProjectFault{"[]\n[]", {"trailing characters", 2, 1}}));

TEST(ProjectRecord, ExtraMembersDuplicatedUnlistedKeysAndEscapedKeys) {
  const auto projects = read_ok(read_document<std::vector<ProjectModel>>(
      R"([{"fid":"p1","name":"n","created_at":"t","extra":{"deep":[1,2,{"x":null}]}},)"
      R"({"x":1,"f\u0069d":"p2","x":2,"name":"m","created_at":"u"}])"));
  const std::vector<ProjectModel> expected = {{"p1", "n", "t"}, {"p2", "m", "u"}};
  EXPECT_EQ(projects, expected);
  EXPECT_EQ(read_ok(read_document<std::vector<ProjectModel>>("[[\"p1\",\"n\",\"t\"]]\n   ")),
            (std::vector<ProjectModel>{{"p1", "n", "t"}}));
}

}  // namespace
}  // namespace qcli::client::models
