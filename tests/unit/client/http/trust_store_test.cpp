// Telling a hashed certificate directory from a directory that only holds a bundle.

#include "client/http/trust_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qcli::client::http {
namespace {

struct NameCase {
  std::string name;
  bool hash_link;
};

class HashLinkName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HashLinkName, IsEightLowerHexDigitsADotAndANumber) {
  EXPECT_EQ(is_hash_link_name(GetParam().name), GetParam().hash_link) << GetParam().name;
}

// The cases allow exactly eight lowercase hex digits, a dot and one or more decimal digits.
// Uppercase, a letter in the suffix, a missing suffix or dot, seven or nine digits, a non-hex
// digit, an extra extension and an empty name are all refused.
INSTANTIATE_TEST_SUITE_P(
    Names, HashLinkName,
    ::testing::Values(NameCase{"5ad8a5d6.0", true}, NameCase{"002c0b4f.12", true},
                      NameCase{"5AD8A5D6.0", false}, NameCase{"5ad8a5d6.r0", false},
                      NameCase{"5ad8a5d6.", false}, NameCase{"5ad8a5d6", false},
                      NameCase{"5ad8a5d.0", false}, NameCase{"5ad8a5d60.0", false},
                      NameCase{"5ad8a5g6.0", false}, NameCase{"5ad8a5d6.0.pem", false},
                      NameCase{"ca-certificates.crt", false}, NameCase{"", false}));

class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "qcli-trust-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the path it created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(path_); }
  // The content is only the start of PEM text; the dangling link in the list test shows that names
  // alone decide.
  void add_file(const std::string& name) { std::ofstream(path_ / name) << "-----BEGIN"; }
  std::filesystem::path path_;
};

TEST_F(ScratchDirectory, HoldsAHashLinkAmongOtherFiles) {
  add_file("ca-certificates.crt");
  add_file("Some_Root.pem");
  EXPECT_FALSE(is_hashed_directory(path_.c_str()));
  // The relative target resolves inside the same directory.
  std::filesystem::create_symlink("Some_Root.pem", path_ / "0a1b2c3d.0");
  EXPECT_TRUE(is_hashed_directory(path_.c_str()));
}

// SSL_CERT_DIR may name several directories, as OpenSSL reads it.
TEST_F(ScratchDirectory, OneHashedDirectoryOfAListIsEnough) {
  std::filesystem::create_directory(path_ / "plain");
  std::filesystem::create_directory(path_ / "hashed");
  std::filesystem::create_symlink("Some_Root.pem", path_ / "hashed" / "0a1b2c3d.0");
  const std::string plain = (path_ / "plain").string(), hashed = (path_ / "hashed").string();
  // The value is split at colons and empty entries are ignored. One hashed entry in any position
  // makes the whole list count as hashed.
  EXPECT_TRUE(is_hashed_directory(plain + ":" + hashed));
  EXPECT_TRUE(is_hashed_directory(hashed + "::" + plain));
  EXPECT_FALSE(is_hashed_directory(plain + ":" + plain + ":"));
}

TEST_F(ScratchDirectory, EmptyOrMissingIsNotHashed) {
  // A fresh scratch directory is empty, so it holds no hash link.
  EXPECT_FALSE(is_hashed_directory(path_.c_str()));
  EXPECT_FALSE(is_hashed_directory((path_ / "missing").c_str()));
  EXPECT_FALSE(is_hashed_directory(""));
}

}  // namespace
}  // namespace qcli::client::http
