// Lossy UTF-8 decoding of response bodies.

#include "base/utf8.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace qcli::base {
namespace {

constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD

struct Utf8Case {
  std::string bytes;
  std::string text;
};

class Utf8Lossy : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubsequence) {
  EXPECT_EQ(decode_utf8_lossy(std::string_view(GetParam().bytes)), GetParam().text);
  EXPECT_EQ(decode_owned_utf8_lossy(std::string(GetParam().bytes)), GetParam().text);
  // Invalid bytes past a long valid stretch, which is skipped in words.
  std::string stretch(37, 'a');
  EXPECT_EQ(decode_utf8_lossy(stretch + GetParam().bytes), stretch + GetParam().text);
  EXPECT_EQ(decode_owned_utf8_lossy(stretch + GetParam().bytes), stretch + GetParam().text);
}

// A large body is decoded without a second copy of itself when it is valid.
TEST(Utf8LossyBody, ValidBytesGivenUpAreHandedBackInPlace) {
  std::string body = std::string(1 << 20, 'a') + "\xC3\xA9";
  const char* bytes = body.data();
  std::string text = decode_owned_utf8_lossy(std::move(body));
  EXPECT_EQ(text.data(), bytes);
  EXPECT_EQ(text.size(), (1u << 20) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Lossy,
    ::testing::Values(
        Utf8Case{"", ""}, Utf8Case{"plain ascii", "plain ascii"},
        Utf8Case{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        Utf8Case{"a\xFF"
                 "b",
                 std::string("a") + kR + "b"},
        Utf8Case{"\x80\x80", std::string(kR) + kR},                    // lone continuations
        Utf8Case{"\xC0\xAF", std::string(kR) + kR},                    // overlong lead
        Utf8Case{"\xE2\x82", kR},                                      // truncated at the end
        Utf8Case{"\xE2\x82x", std::string(kR) + "x"},                  // truncated before ASCII
        Utf8Case{"\xED\xA0\x80", std::string(kR) + kR + kR},           // surrogate
        Utf8Case{"\xF4\x90\x80\x80", std::string(kR) + kR + kR + kR},  // above U+10FFFF
        Utf8Case{"\xF0\x9F\x98", kR},
        Utf8Case{"\xF0\x9F\x98\xC3\xA9", std::string(kR) + "\xC3\xA9"}));

}  // namespace
}  // namespace qcli::base
