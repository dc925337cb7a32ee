/*
 * Checks the UTF-8 helpers. decode_utf8 returns one scalar or one ill-formed run per call, and
 * steps_of chains those calls over a whole text so that each table case compares in one assertion.
 * is_valid_utf8 must agree with whether every step decoded. Further tests cover lossy decoding
 * with one replacement per ill-formed run, next_code_point's per-byte values for bad input,
 * append_utf8 round trips through decode_utf8, and continues_code_point telling continuation bytes
 * from leads and from the end.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qcli::base {
namespace {

// Each step of decoding a text: the scalar value, or none for an ill-formed maximal subpart.
struct Step {
  // Empty when the bytes at this step form no scalar; length then counts the bytes of that
  // ill-formed run.
  std::optional<char32_t> scalar;
  std::size_t length;
  bool operator==(const Step&) const = default;
};

struct DecodeCase {
  std::string_view name;
  std::string_view text;
  std::vector<Step> steps;
};

// Each step moves pos by its length, so the loop ends only if every step covers at least one byte.
std::vector<Step> steps_of(std::string_view text) {
  std::vector<Step> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = decode_utf8(text, pos);
    out.push_back({step.scalar, step.length});
    pos += step.length;
  }
  return out;
}

// Short name for a step with no scalar, used throughout the table below.
constexpr std::nullopt_t kBad = std::nullopt;

// Overlong forms, surrogates, values above the top scalar and leads beyond F4 give one bad step
// per byte. A valid lead whose continuations run out gives one step over all of them: in the
// truncated case, three bytes make one bad step of length 3.
const DecodeCase kDecodeCases[] = {
    {"ascii", "a\x7f", {{U'a', 1}, {0x7f, 1}}},
    {"two three four bytes",
     "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
     {{0xe9, 2}, {0x20ac, 3}, {0x1f600, 4}}},
    {"edges", "\xc2\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf", {{0x80, 2}, {0xffff, 3}, {0x10ffff, 4}}},
    {"overlong two bytes", "\xc0\xaf", {{kBad, 1}, {kBad, 1}}},
    {"overlong three bytes", "\xe0\x80\xaf", {{kBad, 1}, {kBad, 1}, {kBad, 1}}},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf", {{kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}}},
    {"surrogate", "\xed\xa0\x80", {{kBad, 1}, {kBad, 1}, {kBad, 1}}},
    {"above U+10FFFF", "\xf4\x90\x80\x80", {{kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}}},
    {"lead beyond F4", "\xf5\x80", {{kBad, 1}, {kBad, 1}}},
    {"lone continuation", "\x80x", {{kBad, 1}, {U'x', 1}}},
    {"truncated at the end", "a\xf0\x9f\x98", {{U'a', 1}, {kBad, 3}}},
    {"maximal subpart before ascii",
     "\xe2\x82x\xf0\x9fy",
     {{kBad, 2}, {U'x', 1}, {kBad, 2}, {U'y', 1}}},
    {"maximal subpart before a lead", "\xe1\x80\xe2\x82\xac", {{kBad, 2}, {0x20ac, 3}}},
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, StepsThroughScalarsAndMaximalSubparts) {
  EXPECT_EQ(steps_of(GetParam().text), GetParam().steps);
  // The text counts as valid exactly when no expected step came out ill-formed.
  bool all_valid = true;
  for (const Step& step : GetParam().steps) all_valid = all_valid && step.scalar.has_value();
  EXPECT_EQ(is_valid_utf8(GetParam().text), all_valid);
}

// Test names may not hold spaces or plus signs, so each becomes an underscore: above U+10FFFF is
// named above_U_10FFFF.
INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(kDecodeCases), [](const auto& test) {
  std::string name(test.param.name);
  for (char& c : name)
    if (c == ' ' || c == '+') c = '_';
  return name;
});

// Seven ill-formed runs give seven replacements: the cut-short lead before x and the cut-short
// sequence at the end give one each, while the overlong pair gives two and the surrogate three,
// one per byte.
TEST(Utf8Test, LossyDecodingReplacesEachMaximalSubpartOnce) {
  EXPECT_EQ(decode_utf8_lossy("a\xe2\x82x\xc0\xaf\xf0\x9f\x98\x80\xed\xa0\x80\xf0\x9f\x98"),
            "a\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80"
            "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(decode_utf8_lossy("plain \xc3\xa9"), "plain \xc3\xa9");
  EXPECT_EQ(decode_utf8_lossy(""), "");
}

// Unlike lossy decoding, each bad byte is returned on its own and pos moves one byte, so the run
// of two gives two values offset from kInvalidBase by those bytes, while the valid pair still
// decodes as one scalar.
TEST(Utf8Test, NextCodePointKeepsBadBytesDistinctAndStepsOne) {
  const std::string_view text = "\xe2\x82x\xc3\xa9";
  std::vector<char32_t> got;
  for (std::size_t pos = 0; pos < text.size();) got.push_back(next_code_point(text, pos));
  EXPECT_EQ(got, (std::vector<char32_t>{kInvalidBase + 0xe2, kInvalidBase + 0x82, U'x', 0xe9}));
}

// The scalars sit at each encoded-length boundary and on either side of the surrogate range;
// decoding from offset 1 skips the leading < and checks that the encoding fills exactly the rest
// of the string.
TEST(Utf8Test, AppendedScalarsDecodeBack) {
  for (char32_t scalar :
       {0x0u, 0x7fu, 0x80u, 0x7ffu, 0x800u, 0xd7ffu, 0xe000u, 0xffffu, 0x10000u, 0x10ffffu}) {
    std::string out = "<";
    append_utf8(out, scalar);
    const Utf8Step step = decode_utf8(out, 1);
    EXPECT_EQ(step.scalar, scalar);
    EXPECT_EQ(step.length + 1, out.size());
  }
  std::string euro;
  append_utf8(euro, 0x20ac);
  EXPECT_EQ(euro, "\xe2\x82\xac");
}

// Offset 1 is the second byte of the two-byte sequence; offset 3 equals the text size and gives
// false.
TEST(Utf8Test, ContinuationBytesAreToldFromLeads) {
  const std::string_view text =
      "\xc3\xa9"
      "a";
  EXPECT_FALSE(continues_code_point(text, 0));
  EXPECT_TRUE(continues_code_point(text, 1));
  EXPECT_FALSE(continues_code_point(text, 2));
  EXPECT_FALSE(continues_code_point(text, 3));
}

}  // namespace
}  // namespace qcli::base
