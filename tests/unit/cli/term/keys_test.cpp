/*
 * Tests KeyDecoder. feed returns the keys completed by each read and holds an unfinished escape
 * sequence until its rest arrives. finish turns whatever is held into keys: a lone escape becomes
 * Escape and a cut-off sequence becomes Other. The table covers CSI and SS3 forms, modifiers,
 * splits at every point, control bytes inside a sequence, non-ASCII bytes and an overlong
 * sequence.
 */
#include "cli/term/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "key_names.h"

namespace qcli::term {
namespace {

using namespace key_names;

// Feeds every read in turn, then finishes as the driver does when nothing more comes.
std::vector<Key> decode(const std::vector<std::string_view>& reads) {
  // A fresh decoder per call, so no bytes held from another case leak in.
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (auto read : reads) {
    auto more = decoder.feed(read);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  // Without finish, a trailing lone escape or cut-off sequence would give no key at all.
  auto rest = decoder.finish();
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

struct DecodeCase {
  const char* name;
  std::vector<std::string_view> reads;
  std::vector<Key> keys;
};

// In the overlong case, the escape, the bracket and the first fifteen digits become one Other. The
// last five digits and the "A" then arrive as ordinary characters. In
// ControlInsideASequenceEndsIt, the CR both ends the sequence as Other and still counts as Enter.
const DecodeCase kDecodeCases[] = {
    {"CsiArrows", {"\x1b[A\x1b[B"}, {kUp, kDown}},
    {"Ss3Arrows", {"\x1bOA\x1bOB"}, {kUp, kDown}},
    {"ArrowsWithModifiers", {"\x1b[1;5A\x1b[1;2B"}, {kUp, kDown}},
    {"HomeAndEndInEveryForm",
     {"\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~"},
     {kHome, kHome, kHome, kHome, kEnd, kEnd, kEnd, kEnd}},
    {"EnterAsCarriageReturnOrLineFeed", {"\r\n"}, {kEnter, kEnter}},
    {"SpaceAndCharacters", {" yNjk"}, {kSpace, chr('y'), chr('N'), chr('j'), chr('k')}},
    {"CtrlC", {"\x03"}, {kInterrupt}},
    {"LoneEscapeOnceNothingFollows", {"\x1b"}, {kEscape}},
    {"ArrowSplitAfterEscape", {"\x1b", "[A"}, {kUp}},
    {"ArrowSplitInEveryPlace", {"\x1b", "[", "1;5", "B"}, {kDown}},
    {"Ss3SplitAfterO", {"j\x1bO", "A"}, {chr('j'), kUp}},
    {"EscapeThenEscape", {"\x1b\x1b"}, {kEscape, kEscape}},
    {"EscapeThenCtrlCKeepsTheInterrupt", {"\x1b\x03"}, {kEscape, kInterrupt}},
    {"ControlInsideASequenceEndsIt", {"\x1b[1\r"}, {kOther, kEnter}},
    {"AltChordIsOther", {"\x1by"}, {kOther}},
    {"UnknownSequencesAreOther", {"\x1b[C\x1b[5~\x1bOP"}, {kOther, kOther, kOther}},
    {"CutOffSequenceIsOther", {"\x1b["}, {kOther}},
    {"OtherControlAndNonAsciiBytes", {"\t\x7f\xc3\xa9"}, {kOther, kOther, kOther, kOther}},
    {"OverlongSequenceIsGivenUp",
     {"\x1b[11111111111111111111A"},
     {kOther, chr('1'), chr('1'), chr('1'), chr('1'), chr('1'), chr('A')}},
};

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeysOfTheBytes) {
  EXPECT_EQ(decode(GetParam().reads), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoder, HoldsAnUnfinishedSequenceUntilItsRestArrives) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  // pending is true while bytes are held between reads.
  EXPECT_TRUE(decoder.pending());
  EXPECT_TRUE(decoder.feed("[").empty());
  EXPECT_EQ(decoder.feed("A"), std::vector<Key>{kUp});
  EXPECT_FALSE(decoder.pending());
  // Nothing is held after a completed sequence, so finish adds no key.
  EXPECT_TRUE(decoder.finish().empty());
}

}  // namespace
}  // namespace qcli::term
