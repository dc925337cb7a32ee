// The parts of a wait's status line: spinner frames in turn and the elapsed text.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/wait/status_line.h"

namespace qcli::wait {
namespace {

using namespace std::chrono_literals;

TEST(ElapsedText, WholeSecondsAsMinutesAndSeconds) {
  // Elapsed time is cut down to whole seconds, not rounded, so 1999ms shows "00:01"; minutes are
  // never folded into hours, so 75min gives "75:00" and 100min plus 5s gives "100:05".
  const std::vector<std::pair<std::chrono::steady_clock::duration, std::string>> cases = {
      {0s, "00:00"},   {1999ms, "00:01"}, {59s, "00:59"},   {75s, "01:15"},
      {600s, "10:00"}, {3599s, "59:59"},  {75min, "75:00"}, {100min + 5s, "100:05"},
  };
  for (const auto& [elapsed, text] : cases) EXPECT_EQ(elapsed_text(elapsed), text);
}

TEST(Spinner, TenBrailleFramesInTurnThenFromTheFirstAgain) {
  const std::vector<std::string> utf8 = {
      "\xe2\xa0\x8b", "\xe2\xa0\x99", "\xe2\xa0\xb9", "\xe2\xa0\xb8", "\xe2\xa0\xbc",
      "\xe2\xa0\xb4", "\xe2\xa0\xa6", "\xe2\xa0\xa7", "\xe2\xa0\x87", "\xe2\xa0\x8f"};
  Spinner spinner;
  // Twenty-one calls run two full rounds and one frame more, so the last one, i = 20, must match
  // utf8[0] again, which shows the spinner wraps back to its first frame.
  for (std::size_t i = 0; i < 21; ++i)
    EXPECT_EQ(spinner.next().view(), utf8[i % 10]) << "line " << i + 1;
}

}  // namespace
}  // namespace qcli::wait
