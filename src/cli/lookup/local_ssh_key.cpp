/*
 * Finds the user's own SSH key among the platform's. It reads the four standard public key files
 * under $HOME/.ssh in a fixed order and normalises each readable UTF-8 one. The first platform key
 * equal to it is returned. File order outranks key order: a match on id_ed25519.pub beats one on
 * id_rsa.pub.
 */
#include "cli/lookup/local_ssh_key.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "base/whole_file.h"
#include "cli/lookup/public_key.h"

namespace qcli::lookup {
namespace {

// The search order; the first file that matches any key ends the search.
constexpr std::array<std::string_view, 4> kLocalKeyFiles = {"id_ed25519.pub", "id_rsa.pub",
                                                            "id_ecdsa.pub", "id_dsa.pub"};

// The whole file as text, or none when it cannot be read or is not UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  auto text = base::read_whole_file(path);
  if (!text || !base::is_valid_utf8(*text)) return std::nullopt;
  return std::move(*text);
}

}  // namespace

std::optional<client::models::NewSshKeyModel> match_local_ssh_key(
    std::span<const client::models::NewSshKeyModel> keys) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || !base::is_valid_utf8(home)) return std::nullopt;
  const std::filesystem::path ssh_dir = std::filesystem::path(home) / ".ssh";
  for (const auto file : kLocalKeyFiles) {
    const auto content = read_text_file(ssh_dir / file);
    if (!content) continue;
    // Normalising drops the comment field, so the same key with a different local comment still
    // matches.
    const std::string local = normalize_public_key(*content);
    for (const auto& key : keys)
      if (normalize_public_key(key.public_key) == local) return key;
  }
  return std::nullopt;
}

}  // namespace qcli::lookup
