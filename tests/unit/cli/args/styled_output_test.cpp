// Colour in help and usage errors: the styled text carries the escapes, the plain text none, and
// print picks between them by the environment.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/args/parse_command_line.h"
#include "cli/args/styled_text.h"

namespace qcli::args {
namespace {

// Prepends "qcli", the program name the usage lines then show, parses, and returns the failure, so
// callers pass the arguments only.
ParseFailure failure_of(std::vector<std::string> words) {
  words.insert(words.begin(), "qcli");
  auto parsed = parse_command_line(words);
  EXPECT_FALSE(parsed.has_value());
  return parsed.error();
}

TEST(StyledText, UsageErrorSpansAreStyled) {
  // The whole styled text is compared, so the order of the error, usage and try lines and every
  // escape around the label, the unknown word and the command path are fixed here.
  ParseFailure failure = failure_of({"instance", "foo"});
  EXPECT_EQ(failure.styled_text(),
            "\x1b[1m\x1b[31merror:\x1b[0m unrecognized subcommand '\x1b[33mfoo\x1b[0m'\n\n"
            "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mqcli instance\x1b[0m <COMMAND>\n\n"
            "For more information, try '\x1b[1m--help\x1b[0m'.\n");
}

TEST(StyledText, InvalidValueColoursValuesAndTip) {
  // State names are matched case-sensitively, so "Open" is refused; the rejected word, the
  // argument, each possible value and the suggested spelling each get their own escapes.
  const std::string styled = failure_of({"instance", "list", "--state", "Open"}).styled_text();
  EXPECT_NE(styled.find("invalid value '\x1b[33mOpen\x1b[0m' for '\x1b[1m--state <STATE>\x1b[0m'"),
            std::string::npos);
  EXPECT_NE(styled.find("[possible values: \x1b[32mallocated\x1b[0m, \x1b[32mpending\x1b[0m,"),
            std::string::npos);
  EXPECT_NE(styled.find("  \x1b[32mtip:\x1b[0m a similar value exists: '\x1b[32mopen\x1b[0m'"),
            std::string::npos);
}

TEST(StyledText, HelpStylesHeadingsAndLiterals) {
  // A help request also comes back as a failure, and its text is the help page of the subcommand.
  const std::string styled = failure_of({"instance", "list", "-h"}).styled_text();
  EXPECT_NE(styled.find("\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mqcli instance list\x1b[0m [OPTIONS]\n"),
            std::string::npos);
  EXPECT_NE(styled.find("\x1b[1m\x1b[4mOptions:\x1b[0m\n"), std::string::npos);
  // Padding is measured without the escapes, so the help texts still line up.
  EXPECT_NE(styled.find("\n      \x1b[1m--all\x1b[0m            Show all"), std::string::npos);
  // The short and long option names are wrapped separately, while the comma and the value name
  // stay plain.
  EXPECT_NE(styled.find("\n  \x1b[1m-s\x1b[0m, \x1b[1m--state\x1b[0m <STATE>  Filter"),
            std::string::npos);
}

TEST(StripEscapes, RemovesEverySequenceAndKeepsText) {
  EXPECT_EQ(strip_escapes("\x1b[1m\x1b[31merror:\x1b[0m x"), "error: x");
  // The literal is split so the "c" isn't read as a further hex digit of the escape; a
  // multi-parameter sequence goes whole, and a bare escape byte takes the next character with it,
  // leaving "ab".
  EXPECT_EQ(strip_escapes("a\x1b[38;5;208mb\x1b"
                          "c"),
            "ab");
  // An unfinished sequence at the end of the text is dropped, not kept.
  EXPECT_EQ(strip_escapes("tail\x1b["), "tail");
  EXPECT_EQ(strip_escapes("plain"), "plain");
}

// Captures what print writes to standard error, under a chosen environment.
class PrintFixture : public testing::Test {
 protected:
  // Every colour variable is saved and unset, so each test starts from an environment naming none
  // of them and sets only what it checks.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i])
        setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }

  // Points descriptor 2 at a pipe while print runs, then restores it; closing the write end right
  // after the first dup2, and the dup2 back closing its last copy, lets the read loop reach end of
  // file.
  static std::string printed_to_stderr(const ParseFailure& failure) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    int saved = dup(2);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[1]);
    const bool ok = failure.print().has_value();
    dup2(saved, 2);
    close(saved);
    EXPECT_TRUE(ok);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    return out;
  }

  static constexpr const char* kNames[] = {"NO_COLOR", "CLICOLOR_FORCE", "CLICOLOR", "TERM", "CI"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(PrintFixture, PipeGetsPlainTextByDefault) {
  ParseFailure failure = failure_of({"instance", "foo"});
  EXPECT_EQ(printed_to_stderr(failure), failure.plain_text());
}

TEST_F(PrintFixture, ForcedColourGetsStyledText) {
  setenv("CLICOLOR_FORCE", "1", 1);
  ParseFailure failure = failure_of({"instance", "foo"});
  EXPECT_EQ(printed_to_stderr(failure), failure.styled_text());
}

TEST_F(PrintFixture, NoColorWinsOverForce) {
  setenv("CLICOLOR_FORCE", "1", 1);
  setenv("NO_COLOR", "1", 1);
  ParseFailure failure = failure_of({"instance", "foo"});
  EXPECT_EQ(printed_to_stderr(failure), failure.plain_text());
}

}  // namespace
}  // namespace qcli::args
