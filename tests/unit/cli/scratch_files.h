#pragma once
// Scratch files and a pseudo-terminal for the tests of what the process does on its way out.

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace qcli::testing {

// A fresh directory under the test's scratch space, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = ::testing::TempDir() + "qcli-cleanup-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }

  // Creates `name` in the directory with some text; returns its path.
  std::string file(const std::string& name) const {
    auto path = path_ / name;
    std::ofstream(path) << "scratch";
    return path.string();
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The two ends of a pseudo-terminal; the tests change the mode of the terminal end.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
    terminal_ = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal_ >= 0) ::close(terminal_);
    if (controller_ >= 0) ::close(controller_);
  }
  int fd() const { return terminal_; }

  tcflag_t local_flags() const {
    termios mode{};
    ::tcgetattr(terminal_, &mode);
    return mode.c_lflag;
  }
  // Turns echo and line editing off, as a prompt reading single keys does.
  void make_raw() const {
    termios mode{};
    ::tcgetattr(terminal_, &mode);
    mode.c_lflag &= ~tcflag_t(ECHO | ICANON);
    ::tcsetattr(terminal_, TCSANOW, &mode);
  }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

constexpr tcflag_t kCookedFlags = ECHO | ICANON;

}  // namespace qcli::testing
