#pragma once
// Standard output (descriptor 1) sent to a scratch file for the length of a scope, to see exactly
// what a wait drew there.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace qcli::testing {

// Any descriptor likewise: standard error too.
class CapturedDescriptor {
 public:
  explicit CapturedDescriptor(int fd) : fd_(fd), file_(std::tmpfile()), saved_(::dup(fd)) {
    std::fflush(nullptr);
    ::dup2(::fileno(file_), fd_);
  }
  ~CapturedDescriptor() {
    restore();
    std::fclose(file_);
  }
  CapturedDescriptor(const CapturedDescriptor&) = delete;
  CapturedDescriptor& operator=(const CapturedDescriptor&) = delete;

  // Everything written so far, the descriptor left captured: for a test that acts on what it sees.
  std::string so_far() const {
    std::string out;
    char buffer[4096];
    for (ssize_t n;
         (n = ::pread(::fileno(file_), buffer, sizeof buffer, static_cast<off_t>(out.size()))) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

  // Everything written so far; the descriptor goes back to where it was.
  std::string text() {
    restore();
    std::string out;
    std::rewind(file_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
      out.append(buffer, n);
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
  }

  int fd_;
  std::FILE* file_;
  int saved_;
};

class CapturedStdout : public CapturedDescriptor {
 public:
  CapturedStdout() : CapturedDescriptor(STDOUT_FILENO) {}
};

}  // namespace qcli::testing
