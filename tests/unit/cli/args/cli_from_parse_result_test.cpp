/*
 * Builds MatchedArgs by hand, nesting subcommands with with_sub, and checks what
 * cli_from_parse_result makes of them: either a Cli record or a conversion error with its kind and
 * message.
 */
#include "cli/args/cli_from_parse_result.h"

#include <gtest/gtest.h>

namespace qcli::args {
namespace {

// The parent owns the nested match through a unique_ptr; `sub` is moved in.
MatchedArgs with_sub(std::string_view name, MatchedArgs sub) {
  MatchedArgs parent;
  parent.subcommand_name = name;
  parent.subcommand = std::make_unique<MatchedArgs>(std::move(sub));
  return parent;
}

// Each value is stored with the exact type the conversion reads, for example `node` as
// std::int32_t.
MatchedArgs ssh_result() {
  MatchedArgs m;
  m.set_flag("show", true);
  m.set_flag("no_wait", false);
  m.set("node", std::int32_t{2});
  m.set("command", std::vector<std::string>{"ls", "-la"});
  return m;
}

TEST(CliFromParseResult, FillsTheRecordFieldByField) {
  auto cli = cli_from_parse_result(with_sub("ssh", ssh_result()));
  ASSERT_TRUE(cli.has_value()) << cli.error().message;
  EXPECT_EQ(*cli,
            (Cli{.command = Commands(SshArgs{.node = 2, .show = true, .command = {"ls", "-la"}}),
                 .args = {}}));
}

TEST(CliFromParseResult, PassThroughWordsWithoutCommand) {
  MatchedArgs root;
  root.set("args", std::vector<std::string>{"--version", "x"});
  auto cli = cli_from_parse_result(root);
  ASSERT_TRUE(cli.has_value());
  EXPECT_EQ(*cli, (Cli{.command = std::nullopt, .args = {"--version", "x"}}));
}

TEST(CliFromParseResult, MissingFlagIsNamedByItsId) {
  MatchedArgs info;
  info.set("bid_name", std::string("b1"));
  auto cli = cli_from_parse_result(with_sub("instance", with_sub("info", std::move(info))));
  ASSERT_FALSE(cli.has_value());
  EXPECT_EQ(cli.error().kind, ConversionErrorKind::MissingRequiredArgument);
  // Only bid_name is set, so the absent json flag is reported by its id.
  EXPECT_EQ(cli.error().message, "the following required argument was not provided: json");
}

TEST(CliFromParseResult, FirstMissingFieldInTableOrderIsReported) {
  MatchedArgs create;
  create.set("region", std::string("r"));
  auto cli = cli_from_parse_result(with_sub("instance", with_sub("create", std::move(create))));
  ASSERT_FALSE(cli.has_value());
  // With only region set, instance_type is named because it is the first absent field in table
  // order, not because it is alone.
  EXPECT_EQ(cli.error().message, "the following required argument was not provided: instance_type");
}

TEST(CliFromParseResult, ValueOfTheWrongTypeCountsAsMissing) {
  MatchedArgs list;
  list.set_flag("all", false);
  // `limit` is stored as a string rather than an integer, and the conversion treats it as not
  // given.
  list.set("limit", std::string("7"));
  list.set_flag("json", false);
  auto cli = cli_from_parse_result(with_sub("instance", with_sub("list", std::move(list))));
  ASSERT_FALSE(cli.has_value());
  EXPECT_EQ(cli.error().message, "the following required argument was not provided: limit");
}

TEST(CliFromParseResult, SubcommandErrors) {
  // The k8s match carries no subcommand name at all.
  auto missing = cli_from_parse_result(with_sub("k8s", MatchedArgs{}));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, ConversionErrorKind::MissingSubcommand);
  EXPECT_EQ(missing.error().message, "a subcommand is required but one was not provided");

  auto unknown = cli_from_parse_result(with_sub("instance", with_sub("purge", MatchedArgs{})));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().kind, ConversionErrorKind::UnrecognizedSubcommand);
  EXPECT_EQ(unknown.error().message, "the subcommand 'purge' wasn't recognized");
}

TEST(CliFromParseResult, OtherRootSubcommandLeavesCommandAbsent) {
  // A root subcommand that maps to no Commands alternative still succeeds, with the command left
  // empty.
  auto cli = cli_from_parse_result(with_sub("help", MatchedArgs{}));
  ASSERT_TRUE(cli.has_value());
  EXPECT_FALSE(cli->command.has_value());
}

}  // namespace
}  // namespace qcli::args
