/*
 * Checks the exact JSON text that serialize_create_bid_request writes for a bid request: its
 * member order, which members are always present, how optional launch members appear, and how
 * strings are escaped. The last test checks that project_model_debug quotes and escapes every text
 * field.
 */
#include "client/models/create_bid_request.h"

#include <gtest/gtest.h>

#include "client/models/project_model.h"
#include "trial_bid_request.h"

namespace qcli::client::models {
namespace {

using test::trial_bid_request;

TEST(CreateBidRequestBody, MatchesTheServiceExample) {
  EXPECT_EQ(serialize_create_bid_request(trial_bid_request()),
            R"({"project":"proj_a","region":"us-east-1","instance_type":"it_a",)"
            R"("limit_price":"$2.50","instance_quantity":1,"name":"trial",)"
            R"("launch_specification":{"volumes":[],"ssh_keys":["sshkey_a"],)"
            R"("kubernetes_cluster":"clust_a"}})");
}

// A default request still writes every top-level text as an empty string and both launch arrays as
// empty arrays. Unset optional launch members are left out rather than written as null, and a
// negative quantity is written as it is.
TEST(CreateBidRequestBody, EmptyLaunchSpecificationAndNegativeQuantity) {
  CreateBidRequest request;
  request.instance_quantity = -1;
  EXPECT_EQ(serialize_create_bid_request(request),
            R"({"project":"","region":"","instance_type":"","limit_price":"",)"
            R"("instance_quantity":-1,"name":"",)"
            R"("launch_specification":{"volumes":[],"ssh_keys":[]}})");
}

TEST(CreateBidRequestBody, EveryOptionalMemberInOrder) {
  CreateBidRequest request = trial_bid_request();
  // The braced values follow the member order volumes, ssh_keys, startup_script,
  // kubernetes_cluster, image_version, memory_gb, which is the order the body must show.
  request.launch_specification = {{"v1", "v2"}, {"k1", "k2"}, "echo hi", "c", "img", 64};
  const std::string body = serialize_create_bid_request(request);
  EXPECT_TRUE(
      body.ends_with(R"("launch_specification":{"volumes":["v1","v2"],"ssh_keys":["k1","k2"],)"
                     R"("startup_script":"echo hi","kubernetes_cluster":"c","image_version":"img",)"
                     R"("memory_gb":64}})"))
      << body;
}

TEST(CreateBidRequestBody, StringEscapes) {
  CreateBidRequest request = trial_bid_request();
  request.name = std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f caf\xc3\xa9", 20);
  const std::string body = serialize_create_bid_request(request);
  // The expectation is split between a raw literal and an ordinary one, because only the ordinary
  // literal can carry the raw 0x7f and high bytes.
  EXPECT_NE(body.find(R"("name":"q\"b\\s/\b\f\n\r\t\u0001\u001f)"
                      "\x7f caf\xc3\xa9\""),
            std::string::npos)
      << body;
}

// created_at is quoted like the other texts, and the embedded quote and newline in the name come
// out escaped.
TEST(ProjectModelDebug, QuotesEveryText) {
  EXPECT_EQ(project_model_debug({"proj_1", "my \"lab\"\n", "2024-01-01T00:00:00Z"}),
            R"(ProjectModel { fid: "proj_1", name: "my \"lab\"\n", created_at: )"
            R"("2024-01-01T00:00:00Z" })");
}

}  // namespace
}  // namespace qcli::client::models
