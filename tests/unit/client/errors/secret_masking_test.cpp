// Masking the bearer token in rendered client errors, wherever and however escaped it shows.

#include "client/errors/secret_masking.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/errors/api_error.h"

namespace qcli::client {
namespace {

struct MaskCase {
  std::string text;
  std::vector<std::string> secrets;
  std::size_t from;
  std::string masked;
};

class SecretMasking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SecretMasking, ReplacesEveryOccurrenceFromTheOffset) {
  std::string text = GetParam().text;
  mask_secrets(text, GetParam().secrets, GetParam().from);
  EXPECT_EQ(text, GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecretMasking,
    ::testing::Values(MaskCase{"no secret here", {"tok"}, 0, "no secret here"},
                      MaskCase{"toktok-tok", {"tok"}, 0, "[redacted][redacted]-[redacted]"},
                      MaskCase{"a tok b", {"", "tok"}, 0, "a [redacted] b"},
                      MaskCase{"tok then tok", {"tok"}, 3, "tok then [redacted]"},
                      MaskCase{"Bearer tok", {"Bearer tok", "tok"}, 0, "[redacted]"}));

TEST(SecretForms, CoverTheTextItsQuotedFormAndItsQuotedJsonForm) {
  EXPECT_EQ(secret_forms("plain-token"), std::vector<std::string>{"plain-token"});
  EXPECT_EQ(secret_forms("to\"k"), (std::vector<std::string>{R"(to\\\"k)", R"(to\"k)", "to\"k"}));
}

// A service that echoes the token in its error body: the token shows nowhere in the message, be it
// in the body as sent (quoted once) or in the entity's text (decoded, then quoted).
TEST(SecretMasking, RenderedErrorShowsNoFormOfTheToken) {
  const std::string token = "se\"cret";
  std::string body = R"({"detail":"Bearer se\"cret is not valid"})";
  auto entity = read_error_entity<GetProjectsV2ProjectsGetError>(body);
  auto error = ApiError<GetProjectsV2ProjectsGetError>::response_error({401, body, entity});
  error.secrets = secret_forms(token);
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 401, content: "{\"detail\":\"Bearer [redacted] is not valid\"}", entity: Some(UnknownValue(Object {"detail": String("Bearer [redacted] is not valid")})) }))");
  auto plain = ApiError<GetProjectsV2ProjectsGetError>::transport(
      {TransportErrorKind::Request, "http://h/v2/projects?k=se\"cret", "x"});
  plain.secrets = secret_forms(token);
  EXPECT_EQ(
      client_error_text(plain),
      R"(Transport(HttpError { kind: Request, url: "http://h/v2/projects?k=[redacted]", cause: "x" }))");
}

TEST(SecretMasking, TheTextsToMaskAreNoPartOfTheErrorsValue) {
  auto masked = ApiError<GetProjectsV2ProjectsGetError>::decode({"m", 1, 2});
  masked.secrets = {"m"};
  EXPECT_EQ(masked, ApiError<GetProjectsV2ProjectsGetError>::decode({"m", 1, 2}));
}

}  // namespace
}  // namespace qcli::client
