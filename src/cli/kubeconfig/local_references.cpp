#include "cli/kubeconfig/local_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace qcli::kubeconfig {
namespace {

constexpr std::array<std::string_view, 1> kClusterKeys = {"certificate-authority"};
constexpr std::array<std::string_view, 5> kUserKeys = {"client-certificate", "client-key",
                                                       "tokenFile", "exec", "auth-provider"};

constexpr std::string_view kBinaryTag = "tag:yaml.org,2002:binary";
constexpr std::string_view kMergeKey = "<<";

using KeyVisitor = std::function<bool(std::string_view)>;

// Base64 as kubectl's YAML reader decodes a !!binary scalar, line breaks skipped; more lenient
// than it about padding, so that nothing it reads is missed. None when a character is not base64.
std::optional<std::string> base64_decoded(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '\n' || c == '\r' || c == '=') continue;
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

// The text kubectl reads a key as: tags set aside, a !!binary one decoded; none for a key that is
// no text.
std::optional<std::string> key_text(const YamlValue& key) {
  if (const auto* text = key.get<std::string>()) return *text;
  const auto* tagged = key.get<YamlTagged>();
  if (tagged == nullptr) return std::nullopt;
  const auto* inner = tagged->value().get<std::string>();
  if (inner != nullptr && tagged->tag() == kBinaryTag) return base64_decoded(*inner);
  return key_text(tagged->value());
}

const YamlValue& untagged(const YamlValue& value) {
  const auto* tagged = value.get<YamlTagged>();
  return tagged == nullptr ? value : untagged(tagged->value());
}

bool visit_keys(const YamlValue& value, const KeyVisitor& visit);

// A "<<" key merges the keys of its mapping, or of each mapping of its sequence, into the mapping
// that holds it, where kubectl's reader takes it for a merge key: whatever our writer makes of it,
// its keys count.
bool visit_key(std::string_view key, const YamlValue& value, const KeyVisitor& visit) {
  if (visit(key)) return true;
  if (key != kMergeKey) return false;
  if (const auto* merged = untagged(value).get<YamlSequence>()) {
    return std::ranges::any_of(*merged,
                               [&](const YamlValue& item) { return visit_keys(item, visit); });
  }
  return visit_keys(value, visit);
}

// Stops at the first key for which `visit` says so.
bool visit_keys(const YamlValue& value, const KeyVisitor& visit) {
  const auto* mapping = untagged(value).get<YamlMapping>();
  if (mapping == nullptr) return false;
  return std::ranges::any_of(*mapping, [&](const YamlEntry& entry) {
    const auto key = key_text(entry.key);
    return key && visit_key(*key, entry.value, visit);
  });
}

template <std::size_t N>
KeyVisitor finder(const std::array<std::string_view, N>& keys, std::string_view& found) {
  return [&keys, &found](std::string_view key) {
    const auto named = std::ranges::find(keys, key);
    if (named == keys.end()) return false;
    found = *named;
    return true;
  };
}

}  // namespace

std::optional<LocalReference> first_local_reference(const KubeConfig& config) {
  std::string_view found;
  const KeyVisitor cluster_key = finder(kClusterKeys, found);
  for (const ClusterEntry& cluster : config.clusters) {
    for (const auto& [key, value] : cluster.cluster.extra) {
      if (visit_key(key, value, cluster_key)) return LocalReference{"cluster", cluster.name, found};
    }
  }
  const KeyVisitor user_key = finder(kUserKeys, found);
  for (const UserEntry& user : config.users) {
    if (visit_keys(user.user, user_key)) return LocalReference{"user", user.name, found};
  }
  return std::nullopt;
}

}  // namespace qcli::kubeconfig
