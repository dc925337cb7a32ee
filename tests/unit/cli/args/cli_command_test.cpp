// Consistency of the command tables: what a typing slip in them would break.

#include "cli/args/cli_command.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qcli::args {
namespace {

// Depth first, each parent before its subcommands. The auto parameter makes this an abbreviated
// function template.
void for_each_command(const Command& command, const auto& visit) {
  visit(command);
  for (const Command& sub : command.subcommands) for_each_command(sub, visit);
}

// The raw tree lacks help entries and usage names; finish_command_tree adds them, as the last test
// checks.
Command finished_tree() {
  Command tree = cli_command();
  finish_command_tree(tree, "qcli");
  return tree;
}

TEST(CliCommand, NamesAreUniqueWithinEachCommand) {
  for_each_command(finished_tree(), [](const Command& command) {
    // The sets are fresh for each command, so the same name may recur in different commands.
    // insert(...).second is false on a duplicate.
    std::set<std::string_view> ids, longs, subs;
    std::set<char> shorts;
    for (const Arg& arg : command.args) {
      EXPECT_TRUE(ids.insert(arg.id).second) << command.usage_name << " id " << arg.id;
      if (!arg.long_name.empty()) {
        EXPECT_TRUE(longs.insert(arg.long_name).second)
            << command.usage_name << " --" << arg.long_name;
      }
      // A short_name of 0 means the argument has no short form.
      if (arg.short_name != 0) {
        EXPECT_TRUE(shorts.insert(arg.short_name).second)
            << command.usage_name << " -" << arg.short_name;
      }
    }
    for (const Command& sub : command.subcommands) {
      EXPECT_TRUE(subs.insert(sub.name).second) << command.usage_name << " " << sub.name;
    }
  });
}

TEST(CliCommand, SshAndInstanceSshAreBuiltAlike) {
  Command tree = cli_command();
  const Command* ssh = tree.find_subcommand("ssh");
  const Command* instance_ssh = tree.find_subcommand("instance")->find_subcommand("ssh");
  ASSERT_NE(ssh, nullptr);
  ASSERT_NE(instance_ssh, nullptr);
  // Args are compared position by position, so both the order and the ids and help texts must
  // match.
  ASSERT_EQ(ssh->args.size(), instance_ssh->args.size());
  for (std::size_t i = 0; i < ssh->args.size(); ++i) {
    EXPECT_EQ(ssh->args[i].id, instance_ssh->args[i].id);
    EXPECT_EQ(ssh->args[i].help, instance_ssh->args[i].help);
  }
}

TEST(CliCommand, FinishingAddsHelpEntriesAndUsageNames) {
  Command tree = cli_command();
  // Before finishing, the root has no help flag at all.
  EXPECT_EQ(tree.find_long("help"), nullptr);
  finish_command_tree(tree, "corva");
  EXPECT_EQ(tree.usage_name, "corva");
  const Command* instance = tree.find_subcommand("instance");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->subcommands.back().name, "help");
  EXPECT_TRUE(instance->subcommands.back().is_help_subcommand);
  EXPECT_EQ(instance->find_subcommand("list-types")->usage_name, "corva instance list-types");
  EXPECT_EQ(tree.subcommands.back().usage_name, "corva help");
  for_each_command(tree, [](const Command& command) {
    // Every command except a help subcommand gets a help flag, and it must be its last argument.
    EXPECT_EQ(command.has_help_flag(), !command.is_help_subcommand) << command.usage_name;
    if (command.has_help_flag()) {
      EXPECT_TRUE(command.args.back().is_help) << command.usage_name;
    }
  });
}

}  // namespace
}  // namespace qcli::args
