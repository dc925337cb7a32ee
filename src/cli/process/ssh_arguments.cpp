/*
 * Builds the argument vectors handed to the local ssh client, program name first, each aiming at a
 * checked SshHost written as "ubuntu@host". Remote command words are appended unchanged, one
 * argument each. When there is an identity file, "-i" and its path go right after the program
 * name, ahead of the other options and the destination.
 */
#include "cli/process/ssh_arguments.h"

namespace qcli::process {
namespace {

constexpr const char* kSshProgram = "ssh";

// With no identity file nothing is added, so the vector matches one built without the parameter.
void add_identity(ArgumentVector& arguments, const std::optional<std::string>& identity_file) {
  if (!identity_file) return;
  arguments.push_back("-i");
  arguments.push_back(*identity_file);
}

}  // namespace

std::string ssh_target(const SshHost& host) {
  return "ubuntu@" + host.text();
}

// BatchMode=yes makes ssh fail rather than prompt for a password or passphrase, so the probe never
// waits on the terminal.
ArgumentVector ssh_probe_arguments(const SshHost& destination) {
  return {kSshProgram,
          "-o",
          "ConnectTimeout=5",
          "-o",
          "StrictHostKeyChecking=accept-new",
          "-o",
          "BatchMode=yes",
          ssh_target(destination),
          "true"};
}

ArgumentVector ssh_login_arguments(const SshHost& destination) {
  return {kSshProgram, ssh_target(destination)};
}

ArgumentVector ssh_command_arguments(const SshHost& destination,
                                     const std::vector<std::string>& words) {
  // Starting from the login vector means a command differs from a login only by the words after
  // the destination; with no words the two are equal.
  ArgumentVector arguments = ssh_login_arguments(destination);
  arguments.insert(arguments.end(), words.begin(), words.end());
  return arguments;
}

ArgumentVector cluster_ssh_arguments(const SshHost& kube_host,
                                     const std::optional<std::string>& identity_file,
                                     const std::vector<std::string>& words) {
  ArgumentVector arguments{kSshProgram};
  add_identity(arguments, identity_file);
  arguments.push_back(ssh_target(kube_host));
  arguments.insert(arguments.end(), words.begin(), words.end());
  return arguments;
}

ArgumentVector kubeconfig_fetch_arguments(const SshHost& kube_host,
                                          const std::optional<std::string>& identity_file) {
  ArgumentVector arguments{kSshProgram};
  add_identity(arguments, identity_file);
  for (const char* word : {"-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10"})
    arguments.push_back(word);
  arguments.push_back(ssh_target(kube_host));
  arguments.push_back("cat");
  // No local shell runs this vector, so the tilde reaches ssh as written and is expanded only by
  // the remote shell that runs "cat".
  arguments.push_back("~/.kube/config");
  return arguments;
}

}  // namespace qcli::process
