/*
 * Tests the three prompt models. press(key) returns Waiting, Answered or Interrupted, frame(rows)
 * gives the lines to draw in at most that many rows (0 meaning the height is unknown), and
 * answer_line gives the line left once the prompt is answered. Select moves one highlight with
 * arrows, j and k, Home and End, wrapping at both ends, and scrolls to keep it in view.
 * Multi-select adds Space toggles over an optional preselection, and Confirm shows its default in
 * its hint.
 */
#include "cli/term/prompt_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "key_names.h"

namespace qcli::term {
namespace {

using namespace key_names;

const std::vector<std::string> kItems{"alpha (p1)", "beta (p2)", "gamma (p3)"};

// Presses every key; returns the step of the last one.
PromptStep press_all(PromptModel& model, const std::vector<Key>& keys) {
  // An empty key list returns Waiting.
  PromptStep step = PromptStep::Waiting;
  for (Key key : keys) step = model.press(key);
  return step;
}

TEST(SelectModel, DrawsThePromptAndMarksTheHighlightedItem) {
  SelectModel model("Select project", kItems);
  EXPECT_EQ(model.frame(0), (std::vector<std::string>{"Select project:", "> alpha (p1)",
                                                      "  beta (p2)", "  gamma (p3)"}));
  model.press(kDown);
  EXPECT_EQ(model.frame(0)[1], "  alpha (p1)");
  EXPECT_EQ(model.frame(0)[2], "> beta (p2)");
}

// However small the terminal, the frame fits on it and holds the highlighted item, whichever way
// the highlight moved: by one, by wrapping around either end, or by jumping.
TEST(SelectModel, EveryFrameFitsTheTerminalAndHoldsTheHighlightedItem) {
  std::vector<std::string> items;
  // Far more items than any row count tried, so every frame has to scroll.
  for (int i = 0; i < 10000; ++i) items.push_back("node-" + std::to_string(i));
  const std::vector<Key> keys = {kDown, kDown, kDown, kEnd,  kUp,   kUp,  kHome, kUp,
                                 kDown, kDown, kHome, kDown, kDown, kEnd, kDown, kUp};
  // One row leaves no room for the prompt line, and two rows leave room for only one item.
  for (const std::size_t rows : {1u, 2u, 3u, 5u, 24u}) {
    SelectModel model("Pick", items);
    for (std::size_t step = 0; step <= keys.size(); ++step) {
      if (step > 0) model.press(keys[step - 1]);
      const auto frame = model.frame(rows);
      // Items are named after their index, so the highlighted index names the one marked line.
      const std::string marked = "> node-" + std::to_string(model.highlighted());
      EXPECT_LE(frame.size(), rows) << rows << " rows, step " << step;
      // Exactly one marked line: the highlight is in view and is never drawn twice.
      EXPECT_EQ(std::count(frame.begin(), frame.end(), marked), 1)
          << rows << " rows, step " << step << ", highlighted " << model.highlighted();
    }
  }
}

TEST(SelectModel, OneRowShowsTheHighlightedItemAloneAndTwoRowsAddThePrompt) {
  SelectModel model("Pick", kItems);
  model.press(kDown);
  EXPECT_EQ(model.frame(1), (std::vector<std::string>{"> beta (p2)"}));
  EXPECT_EQ(model.frame(2), (std::vector<std::string>{"Pick:", "> beta (p2)"}));
}

struct SelectCase {
  const char* name;
  std::vector<Key> keys;
  std::size_t highlighted;
};

// With three items, Down from the last wraps to 0 and Up from the first wraps to 2. Space and
// other letters leave the highlight where it is.
const SelectCase kSelectCases[] = {
    {"NothingPressed", {}, 0},
    {"DownTwice", {kDown, kDown}, 2},
    {"DownWrapsToTheFirst", {kDown, kDown, kDown}, 0},
    {"UpWrapsToTheLast", {kUp}, 2},
    {"JAndKMoveLikeTheArrows", {chr('j'), chr('j'), chr('k')}, 1},
    {"EndAndHome", {kEnd, kHome, kEnd}, 2},
    {"OtherKeysAreIgnored", {kDown, kOther, chr('x'), kSpace, chr('y')}, 1},
};

class SelectKeys : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectKeys, MoveTheHighlight) {
  SelectModel model("Pick", kItems);
  EXPECT_EQ(press_all(model, GetParam().keys), PromptStep::Waiting);
  EXPECT_EQ(model.highlighted(), GetParam().highlighted);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectKeys, ::testing::ValuesIn(kSelectCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct ScrollCase {
  const char* name;
  std::size_t rows;
  std::vector<std::vector<Key>> presses;  // a frame is drawn after each group
  std::vector<std::string> frame;         // the last one
};

// Six items with four rows leave the prompt plus three items. Pressing Down three times moves the
// view from a–c to b–d. Pressing Up then moves to c, which is still in view, so the view stays.
// End on f shows d–f, and three Ups reach c, which pulls the view back to c–e.
const ScrollCase kScrollCases[] = {
    {"AllItemsFit", 7, {{}}, {"Pick:", "> a", "  b", "  c", "  d", "  e", "  f"}},
    {"UnknownHeightShowsAll", 0, {{}}, {"Pick:", "> a", "  b", "  c", "  d", "  e", "  f"}},
    {"OnlyWhatFitsBelowThePrompt", 4, {{}}, {"Pick:", "> a", "  b", "  c"}},
    {"ScrollsOneItemPastTheBottom", 4, {{kDown}, {kDown}, {kDown}}, {"Pick:", "  b", "  c", "> d"}},
    {"StaysWhileTheHighlightIsInView",
     4,
     {{kDown, kDown, kDown}, {kUp}},
     {"Pick:", "  b", "> c", "  d"}},
    {"ScrollsBackAtTheTop", 4, {{kEnd}, {kUp, kUp, kUp}}, {"Pick:", "> c", "  d", "  e"}},
    {"WrapsToTheEndOfTheList", 4, {{kUp}}, {"Pick:", "  d", "  e", "> f"}},
};

class SelectScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(SelectScroll, KeepsTheHighlightInView) {
  SelectModel model("Pick", {"a", "b", "c", "d", "e", "f"});
  std::vector<std::string> frame;
  for (const auto& keys : GetParam().presses) {
    press_all(model, keys);
    frame = model.frame(GetParam().rows);
  }
  EXPECT_EQ(frame, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectScroll, ::testing::ValuesIn(kScrollCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SelectModel, EnterAnswersWithTheHighlightedItem) {
  SelectModel model("Select cluster", kItems);
  EXPECT_EQ(press_all(model, {kDown, kEnter}), PromptStep::Answered);
  EXPECT_EQ(model.highlighted(), 1u);
  // The answer line is the prompt, a colon and the highlighted item.
  EXPECT_EQ(model.answer_line(), "Select cluster: beta (p2)");
}

// Interrupt and Escape end every kind of prompt at the first key.
TEST(PromptModels, CtrlCAndEscapeInterruptEveryPrompt) {
  for (Key key : {kInterrupt, kEscape}) {
    SelectModel select("Pick", kItems);
    MultiSelectModel multi("Pick", kItems, {});
    ConfirmModel confirm("Sure?", true);
    EXPECT_EQ(select.press(key), PromptStep::Interrupted);
    EXPECT_EQ(multi.press(key), PromptStep::Interrupted);
    EXPECT_EQ(confirm.press(key), PromptStep::Interrupted);
  }
}

TEST(MultiSelectModel, DrawsHighlightAndChoiceMarks) {
  // The preselection covers only the first two items, and the third starts unmarked.
  MultiSelectModel model("Select SSH key(s) to authorize", kItems, {false, true});
  EXPECT_EQ(model.frame(0),
            (std::vector<std::string>{"Select SSH key(s) to authorize:", "> [ ] alpha (p1)",
                                      "  [x] beta (p2)", "  [ ] gamma (p3)"}));
}

TEST(MultiSelectModel, SpaceTogglesTheHighlightedItemAndEnterAnswers) {
  MultiSelectModel model("Keys", kItems, {false, true});
  // Starting from {no, yes, no}: Space marks 0, Down and Space unmark 1, Down and three Spaces
  // leave 2 marked. Enter then answers with 0 and 2.
  EXPECT_EQ(press_all(model, {kSpace, kDown, kSpace, kDown, kSpace, kSpace, kSpace, kEnter}),
            PromptStep::Answered);
  EXPECT_EQ(model.chosen(), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(model.answer_line(), "Keys: alpha (p1), gamma (p3)");
}

TEST(MultiSelectModel, NothingPreselectedAndNothingChosen) {
  MultiSelectModel model("Keys", kItems, {});
  EXPECT_EQ(model.frame(0)[3], "  [ ] gamma (p3)");
  EXPECT_EQ(model.press(kEnter), PromptStep::Answered);
  EXPECT_TRUE(model.chosen().empty());
  // With nothing chosen, the answer line ends at the space after the colon.
  EXPECT_EQ(model.answer_line(), "Keys: ");
}

struct ConfirmCase {
  const char* name;
  std::optional<bool> default_answer;
  std::string frame;
  std::vector<Key> keys;
  PromptStep step;
  std::string answer_line;  // when answered
};

// With no default, Enter, Space and other letters keep waiting. A default shows as the capital
// letter in the hint, and Enter takes it. y and n answer in either case.
const ConfirmCase kConfirmCases[] = {
    {"NoDefaultEnterWaits",
     std::nullopt,
     "Go on? [y/n] ",
     {kEnter, kSpace, chr('x')},
     PromptStep::Waiting,
     ""},
    {"NoDefaultY",
     std::nullopt,
     "Go on? [y/n] ",
     {kEnter, chr('y')},
     PromptStep::Answered,
     "Go on? yes"},
    {"DefaultYesEnter", true, "Go on? [Y/n] ", {kEnter}, PromptStep::Answered, "Go on? yes"},
    {"DefaultYesN", true, "Go on? [Y/n] ", {chr('N')}, PromptStep::Answered, "Go on? no"},
    {"DefaultNoEnter", false, "Go on? [y/N] ", {kEnter}, PromptStep::Answered, "Go on? no"},
    {"DefaultNoUpperY", false, "Go on? [y/N] ", {chr('Y')}, PromptStep::Answered, "Go on? yes"},
};

class ConfirmKeys : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmKeys, ShowTheDefaultAndAnswer) {
  const auto& c = GetParam();
  ConfirmModel model("Go on?", c.default_answer);
  EXPECT_EQ(model.frame(0), std::vector<std::string>{c.frame});
  EXPECT_EQ(press_all(model, c.keys), c.step);
  // The answer line is checked only for rows that end answered.
  if (c.step == PromptStep::Answered) {
    EXPECT_EQ(model.answer_line(), c.answer_line);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfirmKeys, ::testing::ValuesIn(kConfirmCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qcli::term
