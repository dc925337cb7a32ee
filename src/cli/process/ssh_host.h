#pragma once
// A host the local OpenSSH client is pointed at, as the service gave it: an instance's SSH
// destination or a cluster's kube host. Every argument vector of ssh takes one, so no text reaches
// ssh as its destination without the check below.

#include <optional>
#include <string>
#include <string_view>

namespace qcli::process {

class SshHost {
 public:
  // The host, or none for a text that is neither a host name nor an IP address. A host name (an
  // IPv4 address among them) holds only ASCII letters, digits, ".", "-" and "_" and does not
  // begin with "-", which ssh would read as an option; an IPv6 address is taken bare or between
  // brackets. Anything else could reach further than a host: "@" names another user, shell
  // syntax runs in a ProxyCommand's "%h", a NUL cuts the argument short, and invisible or
  // bidirectional characters make the `--show` line read otherwise than it runs.
  static std::optional<SshHost> from(std::string_view text);

  const std::string& text() const { return text_; }

 private:
  explicit SshHost(std::string_view text) : text_(text) {}

  std::string text_;
};

}  // namespace qcli::process
