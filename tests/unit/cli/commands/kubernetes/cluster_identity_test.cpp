// The identity file of a cluster login, chosen among files made under a temporary HOME; and the
// names of a cluster's keys.

#include "cli/commands/kubernetes/cluster_identity.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../../temporary_home.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;
using client::models::NewSshKeyModel;
using testing::TemporaryHome;

// The names are passed to find_cluster_identity in order; an empty chosen means no file is
// expected.
struct IdentityCase {
  const char* what;
  std::vector<std::string> files;    // made in ~/.ssh
  std::vector<std::string> outside;  // made relative to the directory that holds HOME
  std::vector<std::string_view> names;
  std::optional<std::string> chosen;  // a name in ~/.ssh
};

// Failures name the case rather than dump its bytes.
void PrintTo(const IdentityCase& c, std::ostream* out) {
  *out << c.what;
}

using namespace std::string_view_literals;

// From these cases: each name is tried as itself and then with ".pem" before any default, config
// files are not identities, id_ed25519 comes before id_rsa and id_rsa before id_ecdsa and id_dsa,
// and a name that is not one plain component is skipped entirely, its ".pem" form too, so "..pem"
// is never chosen.
const IdentityCase kIdentityCases[] = {
    {"nothing at all", {}, {}, {}, std::nullopt},
    {"names without files, no default", {"config", "known_hosts"}, {}, {"laptop"}, std::nullopt},
    {"only the .pem of a key", {"deploy.pem", "id_ed25519"}, {}, {"deploy"}, "deploy.pem"},
    {"the name itself before its .pem", {"deploy.pem", "deploy"}, {}, {"deploy"}, "deploy"},
    {"the names in the order given, each with its .pem", {"b", "a.pem"}, {}, {"a", "b"}, "a.pem"},
    {"a named key before the defaults", {"id_ed25519", "laptop"}, {}, {"gone", "laptop"}, "laptop"},
    {"defaults in their order", {"id_dsa", "id_ecdsa", "id_rsa"}, {}, {"gone"}, "id_rsa"},
    {"the first default", {"id_rsa", "id_ed25519"}, {}, {}, "id_ed25519"},
    {"names that are not one plain component never leave ~/.ssh",
     {"id_dsa", "sub/key", "..pem"},
     {"etc/x", "etc/x.pem", "abs-key", "home/key"},
     {"../../etc/x", "sub/key", "..", ".", "", "../key", "/abs-key"},
     "id_dsa"},
    {"a name cut short by a NUL is skipped", {"id"}, {}, {"id\0x"sv, "id\0"sv}, std::nullopt},
    {"a name that is a plain component with dots", {"my..key.pem"}, {}, {"my..key"}, "my..key.pem"},
};

class FindClusterIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FindClusterIdentity, ChoosesTheExpectedFile) {
  const auto& c = GetParam();
  SCOPED_TRACE(c.what);
  TemporaryHome home;
  for (const auto& file : c.files) {
    fs::create_directories(home.ssh(file).parent_path());
    home.write(file, "key");
  }
  // Each escaping name in the cases has a real file at its target outside ~/.ssh, so following one
  // would choose it and fail the case.
  for (const auto& file : c.outside) {
    fs::create_directories((home.root() / file).parent_path());
    std::ofstream(home.root() / file) << "key";
  }
  // An absolute name would replace the directory when joined: give it a real target.
  std::vector<std::string> absolute;
  std::vector<std::string_view> names;
  // Reserving keeps emplace_back from reallocating, which would move the strings and leave earlier
  // views in names dangling.
  absolute.reserve(c.names.size());
  for (const auto name : c.names) {
    if (name.starts_with("/")) {
      names.push_back(absolute.emplace_back((home.root() / name.substr(1)).string()));
    } else {
      names.push_back(name);
    }
  }
  // A chosen file is reported by its ~/.ssh path, and no file by an empty optional rather than an
  // error.
  const auto found = find_cluster_identity(names);
  ASSERT_TRUE(found.has_value()) << found.error().message();
  std::optional<std::string> expected;
  if (c.chosen) expected = home.ssh(*c.chosen).string();
  EXPECT_EQ(*found, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindClusterIdentity, ::testing::ValuesIn(kIdentityCases));

TEST(FindClusterIdentityLinks, LinksAreFollowedAndTheLinkPathIsGiven) {
  TemporaryHome home;
  fs::create_directories(home.root() / "keys");
  std::ofstream(home.root() / "keys" / "work") << "key";
  fs::create_symlink(home.root() / "keys" / "work", home.ssh("work"));
  fs::create_symlink(home.root() / "keys" / "missing", home.ssh("dangling"));
  // The first default is a dangling link as well, so the fallback in the second check passes it
  // over for id_rsa.
  fs::create_symlink(home.root() / "keys" / "missing", home.ssh("id_ed25519"));
  home.write("id_rsa", "key");

  const std::vector<std::string_view> linked = {"dangling", "work"};
  // The link is returned by its own path in ~/.ssh, not by its target under keys.
  EXPECT_EQ(find_cluster_identity(linked), home.ssh("work").string());
  // A dangling link is no identity, the default behind it is.
  const std::vector<std::string_view> dangling = {"dangling"};
  EXPECT_EQ(find_cluster_identity(dangling), home.ssh("id_rsa").string());
}

TEST(FindClusterIdentityHome, UnsetOrNotUtf8IsAnErrorEvenWithoutNames) {
  {
    // A HOME that is not UTF-8 is reported as unset, though an identity file exists and no names
    // are given.
    TemporaryHome home("bad-\xff");
    home.write("id_ed25519", "key");
    const auto found = find_cluster_identity({});
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().message(), "HOME environment variable not set");
  }
  TemporaryHome home;
  home.write("id_ed25519", "key");
  ::unsetenv("HOME");
  const std::vector<std::string_view> names = {"id_ed25519"};
  const auto found = find_cluster_identity(names);
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().message(), "HOME environment variable not set");
}

NewSshKeyModel key(std::string fid, std::string name) {
  NewSshKeyModel k;
  k.fid = std::move(fid);
  k.name = std::move(name);
  return k;
}

// Names follow the order of keys, not of fids: unknown and repeated fids add nothing, and both
// records with fid k1 contribute their names.
TEST(KeyNamesForFids, NamesInTheOrderOfTheRecordsPointingIntoThem) {
  const std::vector<NewSshKeyModel> keys = {key("k1", "laptop"), key("k2", "ci"),
                                            key("k3", "deploy"), key("k1", "laptop-again")};
  const std::vector<std::string> fids = {"k3", "unknown", "k1", "k3"};
  const auto names = key_names_for_fids(keys, fids);
  EXPECT_EQ(names, (std::vector<std::string_view>{"laptop", "deploy", "laptop-again"}));
  ASSERT_EQ(names.size(), 3u);
  // The names view the key records' strings rather than copying them, so they must not outlive
  // keys.
  EXPECT_EQ(names[1].data(), keys[2].name.data());
  EXPECT_TRUE(key_names_for_fids(keys, {}).empty());
}

}  // namespace
}  // namespace qcli::commands
