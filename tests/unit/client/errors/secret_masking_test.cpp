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
    ::testing::Values(
        MaskCase{"no secret here", {"tok-0123"}, 0, "no secret here"},
        MaskCase{"tok-0123tok-0123-tok-0123", {"tok-0123"}, 0, "[redacted][redacted]-[redacted]"},
        MaskCase{"a tok-0123 b", {"", "tok-0123"}, 0, "a [redacted] b"},
        MaskCase{"tok-0123 then tok-0123", {"tok-0123"}, 8, "tok-0123 then [redacted]"},
        MaskCase{"Bearer tok-0123", {"Bearer tok-0123", "tok-0123"}, 0, "[redacted]"}));

// A secret too short to tell apart from ordinary text is left in place; from its eighth character
// on it is masked.
INSTANTIATE_TEST_SUITE_P(
    ShortSecrets, SecretMasking,
    ::testing::Values(
        MaskCase{"UnknownValue(Null)", {"k"}, 0, "UnknownValue(Null)"},
        MaskCase{"a 1234567 b", {"1234567"}, 0, "a 1234567 b"},
        MaskCase{"a 12345678 b", {"12345678"}, 0, "a [redacted] b"},
        MaskCase{"Authorization: Bearer k", {"Bearer k", "k"}, 0, "Authorization: [redacted]"}));

TEST(SecretForms, CoverTheTextItsQuotedFormAndItsQuotedJsonForm) {
  EXPECT_EQ(secret_forms("plain-token"), std::vector<std::string>{"plain-token"});
  EXPECT_EQ(secret_forms("tok\"en-1"),
            (std::vector<std::string>{R"(tok\\\"en-1)", R"(tok\"en-1)", "tok\"en-1"}));
}

// Escaping lengthens a short secret's forms, but they are left alone like the secret itself.
TEST(SecretForms, NoneForAShortSecret) {
  EXPECT_EQ(secret_forms("k"), std::vector<std::string>{});
  EXPECT_EQ(secret_forms("se\"\\cre"), std::vector<std::string>{});
}

// A service that echoes the token in its error body: the token shows nowhere in the message, be it
// in the body as sent (quoted once) or in the entity's text (decoded, then quoted).
TEST(SecretMasking, RenderedErrorShowsNoFormOfTheToken) {
  const std::string token = "se\"cret-1";
  std::string body = R"({"detail":"Bearer se\"cret-1 is not valid"})";
  auto entity = read_error_entity<GetProjectsV2ProjectsGetError>(body);
  auto error = ApiError<GetProjectsV2ProjectsGetError>::response_error({401, body, entity});
  error.secrets = secret_forms(token);
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 401, content: "{\"detail\":\"Bearer [redacted] is not valid\"}", entity: Some(UnknownValue(Object {"detail": String("Bearer [redacted] is not valid")})) }))");
  auto plain = ApiError<GetProjectsV2ProjectsGetError>::transport(
      {TransportErrorKind::Request, "http://h/v2/projects?k=se\"cret-1", "x"});
  plain.secrets = secret_forms(token);
  EXPECT_EQ(
      client_error_text(plain),
      R"(Transport(HttpError { kind: Request, url: "http://h/v2/projects?k=[redacted]", cause: "x" }))");
}

// A token of one letter would otherwise be cut out of every word of the message that holds it.
TEST(SecretMasking, RenderedErrorUnderAShortTokenIsWhole) {
  std::string body = R"({"detail":"Unknown key"})";
  auto entity = read_error_entity<GetProjectsV2ProjectsGetError>(body);
  auto error = ApiError<GetProjectsV2ProjectsGetError>::response_error({404, body, entity});
  error.secrets = secret_forms("k");
  EXPECT_EQ(
      client_error_text(error),
      R"(ResponseError(ResponseContent { status: 404, content: "{\"detail\":\"Unknown key\"}", entity: Some(UnknownValue(Object {"detail": String("Unknown key")})) }))");
}

TEST(SecretMasking, TheTextsToMaskAreNoPartOfTheErrorsValue) {
  auto masked = ApiError<GetProjectsV2ProjectsGetError>::decode({"m", 1, 2});
  masked.secrets = {"m"};
  EXPECT_EQ(masked, ApiError<GetProjectsV2ProjectsGetError>::decode({"m", 1, 2}));
}

}  // namespace
}  // namespace qcli::client
