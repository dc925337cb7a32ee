// The exact argument vector of every use of ssh.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/process/ssh_arguments.h"

namespace qcli::process {
namespace {

struct VectorCase {
  const char* use;
  ArgumentVector built;
  ArgumentVector expected;
};

TEST(SshArguments, EveryUseHasItsExactVector) {
  const std::vector<std::string> words = {"ls", "-la", "a b", "'q'"};
  const std::vector<VectorCase> cases = {
      {"probe",
       ssh_probe_arguments("203.0.113.7"),
       {"ssh", "-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new", "-o",
        "BatchMode=yes", "ubuntu@203.0.113.7", "true"}},
      {"login", ssh_login_arguments("host.example"), {"ssh", "ubuntu@host.example"}},
      {"command",
       ssh_command_arguments("10.1.2.3", words),
       {"ssh", "ubuntu@10.1.2.3", "ls", "-la", "a b", "'q'"}},
      {"command without words", ssh_command_arguments("h", {}), {"ssh", "ubuntu@h"}},
      {"cluster login with identity",
       cluster_ssh_arguments("kube.example", "/home/u/.ssh/id_k", {}),
       {"ssh", "-i", "/home/u/.ssh/id_k", "ubuntu@kube.example"}},
      {"cluster command without identity",
       cluster_ssh_arguments("kube.example", std::nullopt, {"kubectl", "get pods"}),
       {"ssh", "ubuntu@kube.example", "kubectl", "get pods"}},
      {"kubeconfig fetch with identity",
       kubeconfig_fetch_arguments("k", "/id"),
       {"ssh", "-i", "/id", "-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10",
        "ubuntu@k", "cat", "~/.kube/config"}},
      {"kubeconfig fetch without identity",
       kubeconfig_fetch_arguments("k", std::nullopt),
       {"ssh", "-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10", "ubuntu@k",
        "cat", "~/.kube/config"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.use;
}

}  // namespace
}  // namespace qcli::process
