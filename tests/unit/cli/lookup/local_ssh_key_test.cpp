// The user's own key among the platform's, from the public key files under a temporary HOME; and
// the existence test.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../temporary_home.h"
#include "base/whole_file.h"
#include "cli/lookup/local_ssh_key.h"

namespace qcli::lookup {
namespace {

namespace fs = std::filesystem;
using client::models::NewSshKeyModel;
using testing::TemporaryHome;

// A platform key whose name is derived from its FID.
NewSshKeyModel key(std::string fid, std::string public_key) {
  NewSshKeyModel k;
  k.fid = std::move(fid);
  k.name = "name-" + k.fid;
  k.public_key = std::move(public_key);
  return k;
}

// The dsa key has surrounding whitespace and a tab. Two ed25519 keys share a body and differ only
// in comment, which the tests use to show that the first match wins.
const std::vector<NewSshKeyModel> kPlatformKeys = {
    key("sshkey_rsa", "ssh-rsa AAAArsa laptop"),
    key("sshkey_ed", "ssh-ed25519 AAAAed desktop"),
    key("sshkey_dsa", "  ssh-dss\tAAAAdsa\n"),
    key("sshkey_ed_again", "ssh-ed25519 AAAAed another comment"),
};

// The FID of the matched platform key, or nullopt when none matches.
std::optional<std::string> matched() {
  auto found = match_local_ssh_key(kPlatformKeys);
  if (!found) return std::nullopt;
  return found->fid;
}

// The key file exists, but with HOME unset it is not looked for.
TEST(MatchLocalSshKey, WithoutHomeNothingMatches) {
  TemporaryHome home;
  home.write("id_ed25519.pub", "ssh-ed25519 AAAAed me@here\n");
  ::unsetenv("HOME");
  EXPECT_EQ(matched(), std::nullopt);
}

// A HOME path that is not UTF-8 yields no match even though the file holds a matching key.
TEST(MatchLocalSshKey, AHomeThatIsNotUtf8MatchesNothing) {
  TemporaryHome home("bad-\xff");
  home.write("id_ed25519.pub", "ssh-ed25519 AAAAed me@here\n");
  EXPECT_EQ(matched(), std::nullopt);
}

// The comment differs from the platform's, yet the key still matches, and so does the platform key
// written with extra whitespace.
TEST(MatchLocalSshKey, TheLastFileAloneIsEnough) {
  TemporaryHome home;
  home.write("id_dsa.pub", "ssh-dss AAAAdsa other-comment\n");
  EXPECT_EQ(matched(), "sshkey_dsa");
}

TEST(MatchLocalSshKey, TheFirstMatchingFileDecidesThenTheFirstKey) {
  TemporaryHome home;
  home.write("id_rsa.pub", "ssh-rsa AAAArsa\n");            // the platform's first key
  home.write("id_ed25519.pub", "ssh-ed25519 AAAAed me\n");  // tried first: it wins
  EXPECT_EQ(matched(), "sshkey_ed");
}

// A directory in place of a file, a file that is not UTF-8 and a key unknown to the platform are
// each passed over, and the later id_dsa.pub still decides.
TEST(MatchLocalSshKey, FilesThatMatchNothingOrCannotBeReadAreSkipped) {
  TemporaryHome home;
  fs::create_directory(home.ssh("id_ed25519.pub"));              // cannot be read as a file
  home.write("id_rsa.pub", "ssh-rsa AAAArsa \xff\n");            // not UTF-8
  home.write("id_ecdsa.pub", "ecdsa-sha2-nistp256 AAAAnone\n");  // no platform key
  home.write("id_dsa.pub", "ssh-dss AAAAdsa\n");
  EXPECT_EQ(matched(), "sshkey_dsa");
}

TEST(MatchLocalSshKey, NoFilesNoMatch) {
  TemporaryHome home;
  EXPECT_EQ(matched(), std::nullopt);
  home.write("id_rsa.pub", "ssh-rsa AAAAother\n");
  EXPECT_EQ(matched(), std::nullopt);
}

// An empty name refers to the .ssh directory itself. A path below a regular file and a dangling
// link both report false.
TEST(PathExists, TrueOnlyWhenMetadataCanBeRead) {
  TemporaryHome home;
  home.write("config", "");
  EXPECT_TRUE(base::path_exists(home.ssh("config")));
  EXPECT_TRUE(base::path_exists(home.ssh("")));
  EXPECT_FALSE(base::path_exists(home.ssh("missing")));
  EXPECT_FALSE(base::path_exists(home.ssh("config/below-a-file")));
  fs::create_symlink(home.ssh("missing"), home.ssh("dangling"));
  EXPECT_FALSE(base::path_exists(home.ssh("dangling")));  // links are followed
}

}  // namespace
}  // namespace qcli::lookup
