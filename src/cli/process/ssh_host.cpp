#include "cli/process/ssh_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <string>

namespace qcli::process {
namespace {

bool is_host_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool is_ipv6_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

// The characters first: the parser reads only up to a NUL.
bool is_ipv6_address(std::string_view text) {
  if (!std::ranges::all_of(text, is_ipv6_character)) return false;
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

// An IPv6 address as ssh takes it, or between brackets as a URL writes it.
bool is_ipv6_destination(std::string_view text) {
  if (text.starts_with('[') && text.ends_with(']') && text.size() > 2)
    return is_ipv6_address(text.substr(1, text.size() - 2));
  return is_ipv6_address(text);
}

}  // namespace

std::optional<SshHost> SshHost::from(std::string_view text) {
  if (text.empty() || text.front() == '-') return std::nullopt;
  if (std::ranges::all_of(text, is_host_name_character) || is_ipv6_destination(text))
    return SshHost(text);
  return std::nullopt;
}

}  // namespace qcli::process
