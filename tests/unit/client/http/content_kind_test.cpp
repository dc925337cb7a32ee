// Content-type classification and the refusals of success bodies that are not JSON.

#include "client/http/content_kind.h"

#include <gtest/gtest.h>

#include "client/http/response_decoding.h"

namespace qcli::client::http {
namespace {

// A Content-Type value and the kind it must classify as. Kinds compare with ==, and an unsupported
// kind keeps the original text.
struct KindCase {
  std::string content_type;
  ResponseContentKind kind;
};

class ContentKind : public ::testing::TestWithParam<KindCase> {};

// There is no case folding: Application/JSON and Text/plain are unsupported. Yet loose spellings
// such as applicationjson and text/plainish still classify as JSON and text.
TEST_P(ContentKind, ClassifiesByCaseSensitiveBytes) {
  EXPECT_EQ(classify_content_type(GetParam().content_type), GetParam().kind)
      << GetParam().content_type;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ContentKind,
    ::testing::Values(KindCase{"application/json", JsonContent{}},
                      KindCase{"application/json; charset=utf-8", JsonContent{}},
                      KindCase{"application/problem+json", JsonContent{}},
                      KindCase{"application/jsonlines", JsonContent{}},
                      KindCase{"applicationjson", JsonContent{}},
                      KindCase{"Application/JSON", UnsupportedContent{"Application/JSON"}},
                      KindCase{"application/JSON", UnsupportedContent{"application/JSON"}},
                      KindCase{"text/json", UnsupportedContent{"text/json"}},
                      KindCase{"text/plain", TextContent{}},
                      KindCase{"text/plain; charset=utf-8", TextContent{}},
                      KindCase{"text/plainish", TextContent{}},
                      KindCase{"Text/plain", UnsupportedContent{"Text/plain"}},
                      KindCase{"text/html", UnsupportedContent{"text/html"}},
                      KindCase{"", UnsupportedContent{""}}));

// The fallback applies when the header is absent or holds a byte outside visible ASCII, such as
// the UTF-8 é or DEL. A tab is kept, and an empty value stays empty.
TEST(UsableContentType, FallsBackToOctetStreamWhenAbsentOrNotVisibleAscii) {
  EXPECT_EQ(usable_content_type(std::nullopt), "application/octet-stream");
  EXPECT_EQ(usable_content_type("application/json\t; x=1"), "application/json\t; x=1");
  EXPECT_EQ(usable_content_type("application/json; x=\xC3\xA9"), "application/octet-stream");
  EXPECT_EQ(usable_content_type("application/json\x7F"), "application/octet-stream");
  EXPECT_EQ(usable_content_type(""), "");
}

// JSON yields no refusal. Any other type gives an error at position 0, 0 whose message names the
// expected record and only the media type before its parameters. An absent type is named as
// application/octet-stream and an empty one as empty backticks.
TEST(ContentTypeRefusal, NamesTheTypeAndTheExpectedRecord) {
  EXPECT_EQ(content_type_refusal("application/json", "BidModel"), std::nullopt);
  EXPECT_EQ(content_type_refusal("text/plain; charset=utf-8", "Vec<ProjectModel>"),
            (json::ReadError{"Received `text/plain` content type response that cannot be "
                             "converted to `Vec<ProjectModel>`",
                             0, 0}));
  EXPECT_EQ(content_type_refusal("text/html", "BidModel"),
            (json::ReadError{"Received `text/html` content type response that cannot be converted "
                             "to `BidModel`",
                             0, 0}));
  EXPECT_EQ(content_type_refusal(std::nullopt, "BidModel")->message,
            "Received `application/octet-stream` content type response that cannot be converted "
            "to `BidModel`");
  EXPECT_EQ(content_type_refusal("", "BidModel")->message,
            "Received `` content type response that cannot be converted to `BidModel`");
}

}  // namespace
}  // namespace qcli::client::http
