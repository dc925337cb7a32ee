/*
 * Checks the plain menu entries for projects, instance statuses and SSH keys, comparing the bytes
 * of each returned text with literal lines.
 */
#include "cli/output/menu_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace qcli::output {
namespace {

using namespace testing;

TEST(MenuItems, ProjectsAndStatuses) {
  // The three values fill ProjectModel in member order, fid first; the item shows the name with
  // the fid in brackets.
  const std::vector<client::models::ProjectModel> projects = {{"proj_a", "research", "t"}};
  EXPECT_EQ(texts(project_menu_items(projects)), (Lines{"research (proj_a)"}));
  const std::vector statuses = {InstanceStatus::StatusTerminated, InstanceStatus::StatusError};
  EXPECT_EQ(texts(status_name_items(statuses)), (Lines{"StatusTerminated", "StatusError"}));
}

TEST(SshKeyChoiceItems, NameAndKeyType) {
  auto key = [](std::string name, std::string public_key) {
    client::models::NewSshKeyModel k;
    k.name = std::move(name);
    k.public_key = std::move(public_key);
    return k;
  };
  const std::vector keys = {
      key("laptop", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI me@host"),
      key("padded", " \t ecdsa-sha2-nistp256\u00a0AAAA"),  // any Unicode white space ends it
      key("empty", ""),
      key("blank", " \n\u3000"),
  };
  // The key type is the first word of the public key after any leading white space; empty or blank
  // keys fall back to unknown.
  EXPECT_EQ(texts(ssh_key_choice_items(keys)),
            (Lines{"laptop (ssh-ed25519)", "padded (ecdsa-sha2-nistp256)", "empty (unknown)",
                   "blank (unknown)"}));
}

}  // namespace
}  // namespace qcli::output
