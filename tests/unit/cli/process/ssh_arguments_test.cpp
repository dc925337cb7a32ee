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

SshHost host(std::string_view text) {
  auto checked = SshHost::from(text);
  EXPECT_TRUE(checked) << text;
  return checked.value_or(*SshHost::from("unchecked"));
}

struct VectorCase {
  const char* use;
  ArgumentVector built;
  ArgumentVector expected;
};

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
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.use;
}

TEST(SshHost, TakesHostNamesAndAddressesAsTheyAre) {
  for (std::string_view text : {"203.0.113.7", "host.example", "h", "2001:db8::1", "[2001:db8::1]",
                                "node-1.example", "a-", "h\xc3\xa9te.example", "user@host"}) {
    auto checked = SshHost::from(text);
    ASSERT_TRUE(checked) << text;
    EXPECT_EQ(checked->text(), text);
  }
}

TEST(SshHost, RefusesWhatCannotBeAHost) {
  using namespace std::string_view_literals;
  const std::string_view refused[] = {
      ""sv,
      "-oProxyCommand=touch x"sv,
      "-h"sv,
      "-"sv,
      "h\0-oProxyCommand=x"sv,  // a NUL would cut the argument after "h"
      "h\x1b[2J"sv,
      "h\x7f"sv,
      "h\xc2\x9b"sv,  // C1 control
      "h\n-o"sv,
      "h\t"sv,
      "203.0.113.9 -oProxyCommand=x"sv,
      " h"sv,
      "h\xc2\xa0"sv,      // no-break space
      "h\xe2\x80\xa8"sv,  // line separator
      "h\xff"sv,          // not UTF-8
  };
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
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(shell_word(word), expected) << word;
  EXPECT_EQ(shell_line({"ssh", "-i", "/id k", "ubuntu@h", "uptime", "-a"}),
            "ssh -i '/id k' ubuntu@h uptime -a");
}

// What a POSIX shell makes of the printed line is the vector itself.
TEST(ShellLine, AShellReadsTheLineBackAsTheVector) {
  const std::vector<std::string> words = {
      "ssh", "ubuntu@h", "sh", "-c", "echo $HOME; `id` 'q' \"d\"",
      "",    "a\tb",     "*",  "~",  "it's",
      "\\x", "!",        "#c", "&",  "a\nb"};
  const std::string script = "for w in " + shell_line(words) + "; do printf '%s\\0' \"$w\"; done";
  FILE* pipe = ::popen(("sh -c " + shell_word(script)).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0);
  std::vector<std::string> read_back;
  for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos;
       start = end + 1)
    read_back.push_back(out.substr(start, end - start));
  EXPECT_EQ(read_back, words);
}

}  // namespace
}  // namespace qcli::process
