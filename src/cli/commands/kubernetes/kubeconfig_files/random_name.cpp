/*
 * Fills twelve bytes from the system's random source, then maps each byte onto the 62-character
 * alphabet to make the name part.
 */
#include "cli/commands/kubernetes/kubeconfig_files/random_name.h"

#include <sys/random.h>

#include <cerrno>
#include <string_view>

namespace qcli::commands {

std::expected<std::string, process::OsError> random_name_part() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[12];
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked for, so the loop resumes at `filled` until all
  // twelve are set; EINTR just retries.
  while (filled < sizeof bytes) {
    const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(process::OsError{errno});
    filled += static_cast<std::size_t>(got);
  }
  std::string part;
  // 256 % 62 leaves a slight lean towards the first letters, of no use to anyone guessing.
  for (const unsigned char byte : bytes) part += kAlphabet[byte % kAlphabet.size()];
  return part;
}

}  // namespace qcli::commands
