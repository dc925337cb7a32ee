// A NUL byte in a body, read by the strict record reader and by the untyped reading of an error
// body: both refuse it wherever it stands, and the same text with a blank in its place reads.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "../json/reading_test_support.h"
#include "client/errors/error_entities.h"
#include "client/json/document.h"

namespace qcli::client {
namespace {

using namespace std::string_view_literals;

// One placement of a single NUL byte in an otherwise readable document. name labels the test, text
// is the document, and strict is the whole error the strict reader must give, compared by message,
// line and column.
struct NulCase {
  std::string_view name;
  std::string_view text;  // holds one NUL
  json::ReadError strict;
};

// Lets the test framework print a case by its name alone, so a failure report never shows the raw
// text with its NUL.
void PrintTo(const NulCase& c, std::ostream* os) {
  *os << c.name;
}

// Reads the body untyped as the error entity of two different endpoints and expects both readings
// to agree. Returns true only when both read.
bool entity_read(std::string_view body) {
  const bool with = read_error_entity<GetSshKeysV2SshKeysGetError>(body).has_value();
  const bool without = read_error_entity<GetProjectsV2ProjectsGetError>(body).has_value();
  EXPECT_EQ(with, without) << body;
  return with && without;
}

class NulByte : public ::testing::TestWithParam<NulCase> {};

TEST_P(NulByte, RefusedByBothReaders) {
  const NulCase& c = GetParam();
  const auto strict = json::read_document<json::probe::Probe>(c.text);
  ASSERT_FALSE(strict.has_value()) << "read fine";
  EXPECT_EQ(strict.error(), c.strict);
  EXPECT_FALSE(entity_read(c.text));
}

TEST_P(NulByte, ABlankInItsPlaceReads) {
  std::string blank(GetParam().text);
  // Each case holds exactly one NUL. A space in its place becomes whitespace between tokens, or
  // one more character in a string or key, and either one reads.
  blank[blank.find('\0')] = ' ';
  const auto strict = json::read_document<json::probe::Probe>(blank);
  // The streamed message is evaluated only when the check fails, so error() is read only when
  // there is no value.
  EXPECT_TRUE(strict.has_value()) << strict.error().message;
  EXPECT_TRUE(entity_read(blank));
}

// The message for a NUL inside a string or key, whether read or skipped. The doubled backslash
// puts a literal backslash-u into the text.
constexpr const char* kControl = "control character (\\u0000-\\u001F) found while parsing a string";

// Each column is the NUL's own position. In BeforeAColon it follows the seven characters {"name",
// so it is column 8. In InsideASkippedValue the value of key x is still scanned, so the NUL in it
// is found at column 9.
INSTANTIATE_TEST_SUITE_P(
    Places, NulByte,
    ::testing::Values(
        NulCase{
            "Before", "\0{\"name\":\"n\",\"tags\":[],\"flag\":true}"sv, {"expected value", 1, 1}},
        NulCase{"AfterLeadingSpace",
                " \n\0{\"name\":\"n\",\"tags\":[],\"flag\":true}"sv,
                {"expected value", 2, 1}},
        NulCase{"BeforeAValue",
                "{\"name\":\0\"n\",\"tags\":[],\"flag\":true}"sv,
                {"expected value", 1, 9}},
        NulCase{"BeforeAColon",
                "{\"name\"\0:\"n\",\"tags\":[],\"flag\":true}"sv,
                {"expected `:`", 1, 8}},
        NulCase{"BeforeAComma",
                "{\"name\":\"n\"\0,\"tags\":[],\"flag\":true}"sv,
                {"expected `,` or `}`", 1, 12}},
        NulCase{"AfterANumber",
                "{\"size\":1\0,\"name\":\"n\",\"tags\":[],\"flag\":true}"sv,
                {"expected `,` or `}`", 1, 10}},
        NulCase{"InsideAnArray",
                "{\"name\":\"n\",\"tags\":[\0],\"flag\":true}"sv,
                {"expected value", 1, 21}},
        NulCase{"InsideASkippedValue",
                "{\"x\":[1,\0{}],\"name\":\"n\",\"tags\":[],\"flag\":true}"sv,
                {"expected value", 1, 9}},
        NulCase{"InAString", "{\"name\":\"a\0b\",\"tags\":[],\"flag\":true}"sv, {kControl, 1, 11}},
        NulCase{
            "InAKey", "{\"x\0\":1,\"name\":\"n\",\"tags\":[],\"flag\":true}"sv, {kControl, 1, 4}},
        NulCase{"InASkippedString",
                "{\"x\":\"\0\",\"name\":\"n\",\"tags\":[],\"flag\":true}"sv,
                {kControl, 1, 7}},
        NulCase{"After",
                "{\"name\":\"n\",\"tags\":[],\"flag\":true}\0"sv,
                {"trailing characters", 1, 35}},
        NulCase{"AfterTheArrayForm", "[\"n\",1,[],true]\0"sv, {"trailing characters", 1, 16}},
        NulCase{"AfterTrailingSpace", "[\"n\",1,[],true] \0 "sv, {"trailing characters", 1, 17}}),
    [](const auto& test) { return std::string(test.param.name); });

// Documents that are no record, which the strict reader would refuse for their type before it
// reached the NUL: only the untyped reading is asked.
TEST(NulByteUntyped, ScalarsAndEmptyContainersFollowedByANulAreNotDocuments) {
  // Each body is a lone scalar or empty container followed by a NUL and leftover bytes, a bare
  // NUL, or an array holding one; none may read. The size is reported so a failure shows how many
  // bytes the body held.
  for (std::string_view body : {"1\0x"sv, "123\0"sv, "[1]\0"sv, "{}\0garbage"sv, "null\0"sv,
                                "\"a\"\0"sv, "\0"sv, "[\0]"sv}) {
    EXPECT_FALSE(entity_read(body)) << "read " << body.size() << " bytes as a document";
  }
}

TEST(NulByteUntyped, AnEscapedNulIsPartOfTheString) {
  auto entity = read_error_entity<GetProjectsV2ProjectsGetError>(R"({"a":"x\u0000y"})");
  ASSERT_TRUE(entity.has_value());
  std::string out;
  error_entity_debug(out, *entity);
  EXPECT_EQ(out, R"(UnknownValue(Object {"a": String("x\0y")}))");
}

}  // namespace
}  // namespace qcli::client
