// Lossy UTF-8 decoding of response bodies.

#include "client/http/utf8_lossy.h"

#include <gtest/gtest.h>

namespace qcli::client::http {
namespace {

// The UTF-8 bytes of the replacement character.
constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD

struct Utf8Case {
  std::string bytes;
  std::string text;
};

class Utf8Lossy : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubsequence) {
  EXPECT_EQ(decode_utf8_lossy(GetParam().bytes), GetParam().text);
}

// A truncated but valid start gives one replacement, as E2 82 and F0 9F 98 do. Bytes that no valid
// sequence can reach give one each, so C0 AF, the surrogate ED A0 80 and F4 90 80 80 yield two,
// three and four. The "a\xFF" literal is split so that the escape stops at FF and does not take
// the b as another hex digit.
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
}  // namespace qcli::client::http
