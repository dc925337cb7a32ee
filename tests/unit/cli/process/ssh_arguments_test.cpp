// The exact argument vector of every use of ssh, the check every destination passes first, and
// the line `--show` prints for a vector.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/process/shell_line.h"
#include "cli/process/ssh_arguments.h"

namespace qcli::process {
namespace {

// Reports a host that fails the check, then falls back to the host "unchecked" so the rest of the
// table can still be built. The failing case then also shows up as a mismatched vector.
SshHost host(std::string_view text) {
  auto checked = SshHost::from(text);
  EXPECT_TRUE(checked) << text;
  return checked.value_or(*SshHost::from("unchecked"));
}

// One row of the table: use names the row in failure messages, built is what the builder returned,
// and expected is the exact vector it must equal.
struct VectorCase {
  const char* use;
  ArgumentVector built;
  ArgumentVector expected;
};

// Checks each builder against its whole expected vector. Every destination is written as "ubuntu@"
// followed by the host text. Options come before the destination and the remote words after it. An
// identity adds "-i" and its path ahead of every other option. Command words are passed one
// element each and are not quoted, so "a b" and "'q'" arrive unchanged. With no words, the vector
// ends at the destination.
TEST(SshArguments, EveryUseHasItsExactVector) {
  const std::vector<std::string> words = {"ls", "-la", "a b", "'q'"};
  const std::vector<VectorCase> cases = {
      {"probe",
       ssh_probe_arguments(host("203.0.113.7")),
       {"ssh", "-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new", "-o",
        "BatchMode=yes", "ubuntu@203.0.113.7", "true"}},
      {"login", ssh_login_arguments(host("host.example")), {"ssh", "ubuntu@host.example"}},
      {"command",
       ssh_command_arguments(host("10.1.2.3"), words),
       {"ssh", "ubuntu@10.1.2.3", "ls", "-la", "a b", "'q'"}},
      {"command without words", ssh_command_arguments(host("h"), {}), {"ssh", "ubuntu@h"}},
      {"cluster login with identity",
       cluster_ssh_arguments(host("kube.example"), "/home/u/.ssh/id_k", {}),
       {"ssh", "-i", "/home/u/.ssh/id_k", "ubuntu@kube.example"}},
      {"cluster command without identity",
       cluster_ssh_arguments(host("kube.example"), std::nullopt, {"kubectl", "get pods"}),
       {"ssh", "ubuntu@kube.example", "kubectl", "get pods"}},
      {"kubeconfig fetch with identity",
       kubeconfig_fetch_arguments(host("k"), "/id"),
       {"ssh", "-i", "/id", "-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10",
        "ubuntu@k", "cat", "~/.kube/config"}},
      {"kubeconfig fetch without identity",
       kubeconfig_fetch_arguments(host("k"), std::nullopt),
       {"ssh", "-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10", "ubuntu@k",
        "cat", "~/.kube/config"}},
  };
  // A mismatch names its row, so one failing builder doesn't hide the others.
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.use;
}

// Accepted hosts keep their exact text, including brackets around an IPv6 address, upper-case hex
// digits, a trailing hyphen and an underscore.
TEST(SshHost, TakesHostNamesAndAddressesAsTheyAre) {
  for (std::string_view text :
       {"203.0.113.7", "host.example", "h", "node-1.example", "a-", "node_1.example", "2001:db8::1",
        "[2001:db8::1]", "::1", "[::1]", "::ffff:192.0.2.1", "FE80::A"}) {
    // ASSERT rather than EXPECT, because the next line dereferences the result and must not run on
    // a refusal.
    auto checked = SshHost::from(text);
    ASSERT_TRUE(checked) << text;
    EXPECT_EQ(checked->text(), text);
  }
}

TEST(SshHost, RefusesWhatIsNeitherAHostNameNorAnAddress) {
  using namespace std::string_view_literals;
  // The sv literals keep their embedded NUL bytes; a plain char pointer would end at the NUL and
  // test only "h". The list covers empty text, a leading dash, controls, any whitespace, non-ASCII
  // bytes, a user part, shell characters, a port or zone suffix, brackets that are unbalanced or
  // hold a name, and "1:2:3".
  const std::string_view refused[] = {
      ""sv,
      "-oProxyCommand=touch x"sv,
      "-h"sv,
      "-"sv,
      "h\0-oProxyCommand=x"sv,  // a NUL would cut the argument after "h"
      "::1\0-oX"sv,
      "h\x1b[2J"sv,
      "h\x7f"sv,
      "h\xc2\x9b"sv,  // C1 control
      "h\n-o"sv,
      "h\t"sv,
      "203.0.113.9 -oProxyCommand=x"sv,
      " h"sv,
      "h\xc2\xa0"sv,      // no-break space
      "h\xe2\x80\xa8"sv,  // line separator
      "h\xe2\x80\x8b"sv,  // zero-width space
      "h\xe2\x80\xae"sv,  // right-to-left override
      "h\xff"sv,          // not UTF-8
      "h\xc3\xa9te.example"sv,
      "user@host"sv,
      "h;id"sv,
      "$(id)"sv,
      "`id`"sv,
      "h'q"sv,
      "h\"q"sv,
      "node*"sv,
      "~h"sv,
      "h/x"sv,
      "h%x"sv,
      "host.example:22"sv,
      "fe80::1%eth0"sv,
      "[host.example]"sv,
      "[2001:db8::1"sv,
      "2001:db8::1]"sv,
      "[]"sv,
      "1:2:3"sv,
  };
  // Printing a std::string copy makes gtest show the bytes escaped, NULs included.
  for (std::string_view text : refused)
    EXPECT_FALSE(SshHost::from(text)) << testing::PrintToString(std::string(text));
}

TEST(ShellLine, PlainWordsStayAsTheyAreAndOthersAreQuoted) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ubuntu@203.0.113.9", "ubuntu@203.0.113.9"},
      {"a-Z_0.9/%+=:,@", "a-Z_0.9/%+=:,@"},
      {"", "''"},
      {"a b", "'a b'"},
      {"203.0.113.9;touch x", "'203.0.113.9;touch x'"},
      {"$(touch x)", "'$(touch x)'"},
      {"`id`", "'`id`'"},
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      {"~/.kube/config", "'~/.kube/config'"},
      {"*", "'*'"},
      {"a\nb", "'a\nb'"},
      {"\xc3\xa9", "'\xc3\xa9'"},
      {"=ls", "'=ls'"},
      {"==", "'=='"},
      {"=", "'='"},
      {"a==ls", "'a==ls'"},
      {"x=a:=ls", "'x=a:=ls'"},
      {"a=b", "a=b"},
      {"--opt=value", "--opt=value"},
      {"quarn:demo", "quarn:demo"},
      {"%1", "%1"},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(shell_word(word), expected) << word;
  // The words are joined by single spaces, each quoted exactly as shell_word quotes it.
  EXPECT_EQ(shell_line({"ssh", "-i", "/id k", "ubuntu@h", "uptime", "-a"}),
            "ssh -i '/id k' ubuntu@h uptime -a");
}

// Runs the command through popen's shell and collects its standard output. A nonzero status
// appends "[failed]", and a popen failure returns fixed text, so a comparison with a word list
// fails either way.
std::string output_of(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[256];
  // Reads until fread returns 0, at end of output or on error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (::pclose(pipe) != 0) out += "[failed]";
  return out;
}

// Cuts the output at each NUL; any bytes after the last NUL are not returned. For example,
// "a\0\0b\0" gives {"a", "", "b"}.
std::vector<std::string> split_at_nul(const std::string& out) {
  std::vector<std::string> words;
  for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos;
       start = end + 1)
    words.push_back(out.substr(start, end - start));
  return words;
}

// What bash, dash and zsh make of the printed line, as the arguments of a command, is the vector
// itself.
TEST(ShellLine, EveryShellReadsTheLineBackAsTheVector) {
  // Each word needs quoting for some reason: expansions, an empty word, tab, newline, a glob, a
  // tilde, quotes, a backslash, "!", "#", "&", and the forms that begin with or hold "=".
  const std::vector<std::string> words = {
      "ssh", "ubuntu@h", "sh",    "-c",      "echo $HOME; `id` 'q' \"d\"",
      "",    "a\tb",     "*",     "~",       "it's",
      "\\x", "!",        "#c",    "&",       "a\nb",
      "=ls", "==",       "a==ls", "x=a:=ls", "a=b"};
  // f prints each of its arguments followed by a NUL, so empty words and newlines come back
  // intact. The printed line becomes f's argument list.
  const std::string script =
      "f() { for w; do printf '%s\\0' \"$w\"; done; }; f " + shell_line(words);
  // Each shell sees the script through two parsers: popen's sh first undoes shell_word's quoting,
  // then the named shell reads the line. The zsh runs use -f so no startup files change the
  // parsing.
  for (const char* shell : {"sh", "bash", "dash", "zsh -f", "zsh -f -o magic_equal_subst"}) {
    EXPECT_EQ(split_at_nul(output_of(std::string(shell) + " -c " + shell_word(script))), words)
        << shell;
  }
}

}  // namespace
}  // namespace qcli::process
