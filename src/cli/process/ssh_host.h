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
  // The host, or none for a text that cannot be one: empty; beginning with "-", which ssh would
  // read as an option; holding a control character (a NUL would cut the argument short, so that
  // ssh reached another host than the one shown) or white space, which no host name holds.
  static std::optional<SshHost> from(std::string_view text);

  const std::string& text() const { return text_; }

 private:
  explicit SshHost(std::string_view text) : text_(text) {}

  std::string text_;
};

}  // namespace qcli::process
