// Form encoding of query pairs and path segments, and the request URL built from them.

#include "client/http/form_encoding.h"

#include <gtest/gtest.h>

#include "client/http/request_url.h"

namespace qcli::client::http {
namespace {

struct EncodingCase {
  std::string text;
  std::string encoded;
};

class FormEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Letters, digits and *-._ stay as they are, and a space becomes +. Every other byte, including ~
// and each byte of a UTF-8 sequence, becomes % and two uppercase hex digits.
TEST_P(FormEncoding, EncodesByteByByte) {
  EXPECT_EQ(encode_path_segment(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FormEncoding,
    ::testing::Values(EncodingCase{"azAZ09*-._", "azAZ09*-._"}, EncodingCase{"", ""},
                      EncodingCase{"a b&c", "a+b%26c"}, EncodingCase{"x/y z", "x%2Fy+z"},
                      EncodingCase{"~!'()+=?#%\"", "%7E%21%27%28%29%2B%3D%3F%23%25%22"},
                      EncodingCase{"\xC3\xA9\n\x7F", "%C3%A9%0A%7F"},
                      EncodingCase{std::string("\0\xFF", 2), "%00%FF"}));

// Base and path are joined as given, so a base ending in / yields //. Pairs follow ? in their
// given order, with duplicates kept and values encoded like path segments.
TEST(RequestUrl, AppendsPathVerbatimAndPairsInOrder) {
  EXPECT_EQ(build_request_url("http://h:1", "/v2/projects", {}), "http://h:1/v2/projects");
  EXPECT_EQ(build_request_url("http://h/", "/v2/projects", {}), "http://h//v2/projects");
  EXPECT_EQ(build_request_url("http://h", "/v2/spot/bids",
                              {{"project", "a b&c"}, {"status", "\"Open\""}, {"limit", "5"}}),
            "http://h/v2/spot/bids?project=a+b%26c&status=%22Open%22&limit=5");
  EXPECT_EQ(build_request_url("http://h", "/v2/x", {{"a", "1"}, {"a", "2"}}),
            "http://h/v2/x?a=1&a=2");
}

TEST(RequestUrl, KeepsAQueryTheBaseUrlAlreadyHas) {
  // The path lands after the base's own query, and the pairs join that query with & rather than a
  // second ?.
  EXPECT_EQ(build_request_url("http://h/api?k=v", "/v2/x", {{"a", "1"}}),
            "http://h/api?k=v/v2/x&a=1");
}

}  // namespace
}  // namespace qcli::client::http
