/*
 * Reads a whole file into a string through open, fstat and read, starting from the reported size
 * and doubling the buffer until read returns zero; also tells whether stat succeeds on a path.
 */
#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qcli::base {
namespace {

std::expected<std::string, int> read_open_file(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::unexpected(errno);
  // A negative st_size counts as zero; a 100-byte file gets a 101-byte buffer, doubled to 202 only
  // if more arrives.
  std::string text(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    // One byte more than the size said, so that a file that grew is seen to and read on.
    if (filled == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    // An interrupted read is retried, keeping what is already filled.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return text;
}

}  // namespace

std::expected<std::string, int> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  auto text = read_open_file(fd);
  ::close(fd);
  return text;
}

bool path_exists(const std::filesystem::path& path) {
  struct stat metadata;
  return ::stat(path.c_str(), &metadata) == 0;
}

}  // namespace qcli::base
