#pragma once
// A fresh directory with an empty .ssh inside, serving as HOME for one test; the previous HOME is
// put back afterwards.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace qcli::testing {

class TemporaryHome {
 public:
  explicit TemporaryHome(const std::string& leaf = "home") {
    char pattern[] = "/tmp/qcli-home-XXXXXX";
    root_ = ::mkdtemp(pattern);
    home_ = root_ / leaf;
    std::filesystem::create_directories(home_ / ".ssh");
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", home_.c_str(), 1);
  }
  ~TemporaryHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    std::filesystem::remove_all(root_);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  void write(const std::string& file, const std::string& content) const {
    std::ofstream(ssh(file), std::ios::binary) << content;
  }
  std::filesystem::path ssh(const std::string& file) const { return home_ / ".ssh" / file; }
  // The directory that holds HOME, for files a test places outside it.
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::optional<std::string> old_;
};

}  // namespace qcli::testing
