// Feeds arbitrary argument vectors to the command-line parser: the input split on NUL bytes, the
// first piece the program name. Besides not crashing, the parse must be repeatable, must not depend
// on the program name for its outcome, and every failure must carry a whole text for its stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/parse_command_line.h"

namespace {

using qcli::args::ParseFailure;
using qcli::args::ParseFailureKind;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> split_on_nul(std::string_view input) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end = input.find('\0'); end != std::string_view::npos;
       end = input.find('\0', start)) {
    pieces.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  pieces.emplace_back(input.substr(start));
  return pieces;
}

void check_failure(const ParseFailure& failure) {
  const std::string plain = failure.plain_text();
  check(plain.find('\x1b') == std::string::npos);
  check(plain.size() <= failure.styled_text().size());
  check(plain.ends_with('\n'));
  check(failure.stream() == (failure.kind() == ParseFailureKind::HelpRequest ? 1 : 2));
  if (failure.kind() == ParseFailureKind::UsageError) check(plain.starts_with("error: "));
}

using Parsed = decltype(qcli::args::parse_command_line({}));

// Whether two parses ended alike: with equal records, or failing the same way (and, when
// `with_text`, with the same text).
bool same_outcome(const Parsed& a, const Parsed& b, bool with_text) {
  if (a.has_value() != b.has_value()) return false;
  if (a) return *a == *b;
  return a.error().kind() == b.error().kind() &&
         (!with_text || a.error().styled_text() == b.error().styled_text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> argv =
      split_on_nul(std::string_view(reinterpret_cast<const char*>(data), size));
  const Parsed first = qcli::args::parse_command_line(argv);
  check(same_outcome(first, qcli::args::parse_command_line(argv), true));
  if (!first) check_failure(first.error());

  // The program name only names the program in help and usage texts.
  argv.front() = "qcli";
  check(same_outcome(first, qcli::args::parse_command_line(argv), false));
  return 0;
}
