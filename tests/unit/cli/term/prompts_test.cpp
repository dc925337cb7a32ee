// The prompts driven through a pseudo-terminal on an event loop, as a person at a terminal would.

#include "cli/term/prompts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "cli/signals.h"

namespace asio = boost::asio;

namespace qcli::term {
namespace {

// Only the four flag words and the control-character array are compared, which covers the ECHO and
// ISIG bits the tests inspect while a prompt waits.
bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pseudo-terminal of 80 columns and 24 rows unless told: the prompt gets the terminal end, the
// test types on the controlling end and reads what the prompt drew there.
class Pty {
 public:
  explicit Pty(unsigned short rows = 24) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = rows;
    // If openpty fails, both descriptors stay -1 and before_ stays zeroed, so fd() returns -1.
    if (::openpty(&controller_, &terminal_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(controller_, F_SETFL, ::fcntl(controller_, F_GETFL) | O_NONBLOCK);
    // The mode is captured before any prompt runs, so mode_unchanged() compares against the
    // terminal as the prompt first finds it.
    before_ = mode();
  }
  ~Pty() {
    if (terminal_ >= 0) ::close(terminal_);
    // hang_up does nothing if a test already closed the controlling end.
    hang_up();
  }

  int fd() const { return terminal_; }
  void type(std::string_view keys) const {
    // ASSERT in a void helper returns only from this function; the calling test keeps running with
    // the failure recorded.
    ASSERT_EQ(::write(controller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void hang_up() {
    // std::exchange leaves -1 behind, so a second call, such as the one from the destructor,
    // closes nothing twice.
    if (controller_ >= 0) ::close(std::exchange(controller_, -1));
  }
  std::string drawn() const {
    std::string out;
    char buffer[512];
    ssize_t n;
    // The loop ends when read returns 0 or -1. On the non-blocking controller, -1 means nothing
    // more is waiting, and after a hang-up the closed descriptor makes the result empty.
    while ((n = ::read(controller_, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  termios mode() const {
    termios now{};
    ::tcgetattr(terminal_, &now);
    return now;
  }
  bool mode_unchanged() const { return same_mode(mode(), before_); }
  // The prompt must not leave O_NONBLOCK set on the descriptor it was handed.
  bool non_blocking() const { return (::fcntl(terminal_, F_GETFL) & O_NONBLOCK) != 0; }

 private:
  int controller_ = -1;
  int terminal_ = -1;
  termios before_{};
};

// What the terminal looked like while the prompt waited for its first key.
struct WhileWaiting {
  // The defaults are the opposite of what a waiting prompt should show, so a snapshot that was
  // never taken fails the EXPECT_FALSE checks.
  bool echo = true;
  bool signals = true;
  bool non_blocking = true;
};

// A chunk that closes the controlling end instead of typing.
constexpr std::string_view kHangUp{};

// Starts the prompt, lets it draw and wait, types each chunk of keys in turn (letting the loop
// run briefly between chunks) and runs the loop until the prompt ends.
template <class T>
PromptResult<T> drive(asio::awaitable<PromptResult<T>> prompt, Pty& pty,
                      std::initializer_list<std::string_view> chunks,
                      WhileWaiting* seen = nullptr) {
  asio::io_context context;
  std::optional<PromptResult<T>> result;
  asio::co_spawn(context, std::move(prompt), [&](std::exception_ptr failure, PromptResult<T> r) {
    // An exception from the prompt is recorded as a test failure; whatever result arrives is
    // stored either way.
    if (failure) ADD_FAILURE() << "the prompt threw";
    result = std::move(r);
  });
  // poll runs only handlers that are ready, so the prompt gets as far as drawing its first frame
  // and waiting for input before any key is typed. The snapshot below is therefore the mode while
  // it waits.
  context.poll();
  if (seen != nullptr) {
    *seen = {(pty.mode().c_lflag & ECHO) != 0, (pty.mode().c_lflag & ISIG) != 0,
             pty.non_blocking()};
  }
  for (auto chunk : chunks) {
    // Only kHangUp, a default-constructed view, has null data. An empty literal "" has a non-null
    // pointer and would just type nothing.
    if (chunk.data() == nullptr)
      pty.hang_up();
    else
      pty.type(chunk);
    // The short run lets the prompt read and react to each chunk on its own, which is how
    // ArrowSplitAcrossReads delivers one escape sequence in three reads.
    context.run_for(std::chrono::milliseconds(5));
  }
  // run_for returns as soon as the loop runs out of work, so five seconds only bounds a prompt
  // that never ends.
  context.run_for(std::chrono::seconds(5));
  if (!result) {
    ADD_FAILURE() << "the prompt did not end";
    // A prompt that never ended yields TerminalFailed, so the caller's comparisons fail with a
    // recorded cause instead of reading an empty optional.
    return std::unexpected(PromptError::TerminalFailed);
  }
  return std::move(*result);
}

const std::vector<TerminalText> kItems{"a", "b", "c"};
// The title gets a colon, the current item is marked "> " and the others are indented by two
// spaces.
constexpr std::string_view kFirstFrame = "\x1b[?25lPick:\r\n> a\r\n  b\r\n  c";

std::string finish_bytes(std::string_view line) {
  // The move up is 3 because a frame of kItems is four lines: the header and three items.
  return "\r\x1b[3A\x1b[J" + std::string(line) + "\r\n\x1b[?25h";
}

struct SelectCase {
  const char* name;
  std::initializer_list<std::string_view> chunks;
  std::size_t chosen;
};

// "\x1b[B" and "\x1bOB" are the two forms of the down arrow, "j" and "k" move down and up, both CR
// and LF confirm, and up from the first item wraps to the last (index 2).
const SelectCase kSelectCases[] = {
    {"EnterTakesTheFirst", {"\r"}, 0},
    {"CsiDown", {"\x1b[B\r"}, 1},
    {"Ss3DownTwiceAndLineFeed", {"\x1bOB\x1bOB\n"}, 2},
    {"UpWrapsAround", {"\x1b[A\r"}, 2},
    {"ArrowSplitAcrossReads", {"\x1b", "[", "B", "\r"}, 1},
    {"KeysOneByOne", {"j", "j", "k", "\r"}, 1},
};

class SelectOnTerminal : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectOnTerminal, AnswersAndLeavesOneLineAndTheModeAsFound) {
  Pty pty;
  ASSERT_GE(pty.fd(), 0);
  WhileWaiting seen;
  auto chosen = drive(run_select_prompt({"Pick", kItems, pty.fd()}), pty, GetParam().chunks, &seen);
  // While waiting, the prompt has echo and signal generation off and the descriptor blocking.
  EXPECT_FALSE(seen.echo);
  EXPECT_FALSE(seen.signals);
  EXPECT_FALSE(seen.non_blocking);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, GetParam().chosen);
  const std::string drawn = pty.drawn();
  EXPECT_TRUE(drawn.starts_with(kFirstFrame)) << drawn;
  // The answer line is the title, a colon, a space and the chosen item's text.
  EXPECT_TRUE(drawn.ends_with(finish_bytes("Pick: " + kItems[GetParam().chosen].bytes()))) << drawn;
  EXPECT_TRUE(pty.mode_unchanged());
  EXPECT_FALSE(pty.non_blocking());
}

INSTANTIATE_TEST_SUITE_P(Table, SelectOnTerminal, ::testing::ValuesIn(kSelectCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SelectOnTerminal, RedrawsTheListInPlaceAfterAMove) {
  Pty pty;
  // Enter comes in its own chunk, so a redraw with "b" marked appears before the finish.
  auto chosen = drive(run_select_prompt({"Pick", kItems, pty.fd()}), pty, {"\x1b[B", "\r"});
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(pty.drawn(), std::string(kFirstFrame) + "\r\x1b[3A\x1b[JPick:\r\n  a\r\n> b\r\n  c" +
                             finish_bytes("Pick: b"));
}

TEST(SelectOnTerminal, ShowsWhatFitsOnALowTerminal) {
  // Three rows hold only the header and two items, so each frame is three lines and going back
  // moves up 2. The second chunk's down arrow and Enter arrive in one read, and the expected bytes
  // show no frame listing "c" before the answer.
  Pty pty(3);
  auto chosen = drive(run_select_prompt({"Pick", kItems, pty.fd()}), pty, {"\x1b[B", "\x1b[B\r"});
  EXPECT_EQ(chosen, 2u);
  EXPECT_EQ(pty.drawn(),
            "\x1b[?25lPick:\r\n> a\r\n  b\r\x1b[2A\x1b[JPick:\r\n  a\r\n> b"
            "\r\x1b[2A\x1b[JPick: c\r\n\x1b[?25h");
}

TEST(MultiSelectOnTerminal, TogglesWithSpaceFromThePreselection) {
  Pty pty;
  // The preselection covers only the first two of three items, so "c" starts unticked. Down and
  // space untick "b", down and space tick "c", and Enter answers {0, 2}, which the finish line
  // joins with ", ".
  auto chosen = drive(run_multi_select_prompt({"Keys", kItems, {true, true}, pty.fd()}), pty,
                      {"\x1b[B \x1b[B \r"});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<std::size_t>{0, 2}));
  const std::string drawn = pty.drawn();
  EXPECT_TRUE(drawn.starts_with("\x1b[?25lKeys:\r\n> [x] a\r\n  [x] b\r\n  [ ] c")) << drawn;
  EXPECT_TRUE(drawn.ends_with(finish_bytes("Keys: a, c"))) << drawn;
  EXPECT_TRUE(pty.mode_unchanged());
}

struct ConfirmCase {
  const char* name;
  std::optional<bool> default_answer;
  std::initializer_list<std::string_view> chunks;
  bool answer;
  std::string_view drawn;
};

// A default shows as the capital letter in the hint. Without one, Enter is ignored and the prompt
// waits for "n". The frame is one line, so going back is just CR and erase, with no move up.
const ConfirmCase kConfirmCases[] = {
    {"YesWithoutDefault",
     std::nullopt,
     {"y"},
     true,
     "\x1b[?25lGo? [y/n] \r\x1b[JGo? yes\r\n\x1b[?25h"},
    {"EnterWithoutDefaultWaits",
     std::nullopt,
     {"\r", "n"},
     false,
     "\x1b[?25lGo? [y/n] \r\x1b[JGo? no\r\n\x1b[?25h"},
    {"EnterTakesYes", true, {"\r"}, true, "\x1b[?25lGo? [Y/n] \r\x1b[JGo? yes\r\n\x1b[?25h"},
    {"EnterTakesNo", false, {"\r"}, false, "\x1b[?25lGo? [y/N] \r\x1b[JGo? no\r\n\x1b[?25h"},
};

class ConfirmOnTerminal : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmOnTerminal, AnswersWithOneLine) {
  const auto& c = GetParam();
  Pty pty;
  auto answer = drive(run_confirm_prompt({"Go?", c.default_answer, pty.fd()}), pty, c.chunks);
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(pty.drawn(), c.drawn);
  EXPECT_TRUE(pty.mode_unchanged());
}

INSTANTIATE_TEST_SUITE_P(Table, ConfirmOnTerminal, ::testing::ValuesIn(kConfirmCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PromptOnTerminal, CtrlCAndEscapeInterruptAndEraseTheList) {
  // With ISIG off, Ctrl-C reaches the prompt as the byte 0x03. The lone Escape is followed by no
  // further byte, yet still ends the prompt.
  for (std::string_view key : {"\x03", "\x1b"}) {
    Pty pty;
    auto chosen = drive(run_select_prompt({"Pick", kItems, pty.fd()}), pty, {key});
    EXPECT_EQ(chosen, std::unexpected(PromptError::Interrupted));
    // Interrupting erases the frame and shows the cursor but writes no answer line.
    EXPECT_EQ(pty.drawn(), std::string(kFirstFrame) + "\r\x1b[3A\x1b[J\x1b[?25h");
    EXPECT_TRUE(pty.mode_unchanged());
  }
}

TEST(PromptOnTerminal, AHungUpTerminalFails) {
  Pty pty;
  // Closing the controlling end leaves the prompt's terminal end with nothing connected, and the
  // prompt must report TerminalFailed rather than wait.
  auto chosen = drive(run_select_prompt({"Pick", kItems, pty.fd()}), pty, {kHangUp});
  EXPECT_EQ(chosen, std::unexpected(PromptError::TerminalFailed));
}

// In a child: the prompt waits in raw mode when SIGTERM arrives; the signal watcher ends the
// process, and the cleanup registry must know the mode the prompt found.
[[noreturn]] void terminate_while_prompting(Pty& pty) {
  auto watcher = watch_signals();
  asio::io_context context;
  asio::co_spawn(context, run_select_prompt({"Pick", kItems, pty.fd()}), asio::detached);
  context.poll();
  // SIGTERM is sent only once echo is off, meaning the prompt is in raw mode. Otherwise no signal
  // is sent, the loop waits ten seconds and _exit(0) fails the exit-code check.
  if ((pty.mode().c_lflag & ECHO) == 0) ::kill(::getpid(), SIGTERM);
  context.run_for(std::chrono::seconds(10));
  ::_exit(0);
}

TEST(PromptOnTerminal, ASignalWhileItWaitsPutsTheModeBack) {
  Pty pty;
  // 143 is 128 plus SIGTERM's number 15. ExitedWithCode needs a normal exit with that status, so
  // the child must exit with it rather than be killed by the signal.
  EXPECT_EXIT(terminate_while_prompting(pty), ::testing::ExitedWithCode(143), "");
  // After the child has gone, the pseudo-terminal must be back in the mode it started with.
  EXPECT_TRUE(pty.mode_unchanged());
}

TEST(PromptErrors, NotATerminalWhenTheDescriptorIsAPipeOrDevNull) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int null = ::open("/dev/null", O_RDWR);
  // Neither a pipe's write end nor /dev/null is a terminal, so the confirm prompt ends with
  // NotATerminal even though it has a default answer.
  for (int fd : {ends[1], null}) {
    asio::io_context context;
    std::optional<PromptResult<bool>> result;
    asio::co_spawn(context, run_confirm_prompt({"Go?", true, fd}),
                   [&](std::exception_ptr, PromptResult<bool> r) { result = r; });
    context.run();
    EXPECT_EQ(result, std::unexpected(PromptError::NotATerminal)) << fd;
  }
  ::close(ends[0]);
  ::close(ends[1]);
  ::close(null);
}

TEST(PromptErrors, AnEmptyListFailsWithoutTouchingTheTerminal) {
  Pty pty;
  asio::io_context context;
  std::optional<PromptResult<std::size_t>> single;
  std::optional<PromptResult<std::vector<std::size_t>>> multiple;
  // Both prompts get no items (the multi-select also gets an empty preselection) and must fail
  // with NoItems before writing anything, so the controller reads an empty string.
  asio::co_spawn(context, run_select_prompt({"Pick", {}, pty.fd()}),
                 [&](std::exception_ptr, PromptResult<std::size_t> r) { single = r; });
  asio::co_spawn(
      context, run_multi_select_prompt({"Pick", {}, {}, pty.fd()}),
      [&](std::exception_ptr, PromptResult<std::vector<std::size_t>> r) { multiple = r; });
  context.run();
  EXPECT_EQ(single, std::unexpected(PromptError::NoItems));
  EXPECT_EQ(multiple, std::unexpected(PromptError::NoItems));
  EXPECT_EQ(pty.drawn(), "");
}

}  // namespace
}  // namespace qcli::term
