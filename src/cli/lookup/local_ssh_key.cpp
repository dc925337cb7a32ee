#include "cli/lookup/local_ssh_key.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "cli/lookup/public_key.h"

namespace qcli::lookup {
namespace {

constexpr std::array<std::string_view, 4> kLocalKeyFiles = {"id_ed25519.pub", "id_rsa.pub",
                                                            "id_ecdsa.pub", "id_dsa.pub"};

// The whole file as text, or none when it cannot be read or is not UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  if (!base::is_valid_utf8(text)) return std::nullopt;
  return text;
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
    const std::string local = normalize_public_key(*content);
    for (const auto& key : keys)
      if (normalize_public_key(key.public_key) == local) return key;
  }
  return std::nullopt;
}

}  // namespace qcli::lookup
