// Every command path of the command table, from its words to its record and its handler.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/args/cli_command.h"
#include "cli/args/handler_table.h"
#include "cli/args/parse_command_line.h"
#include "cli/commands/handlers.h"

namespace qcli::args {
namespace {

using Handler = decltype(commands::kCommandHandlers)::AnyHandler;

// One command path: the words that select it, the extra words it needs to parse at all, the record
// those words must give and the handler the table must pick.
struct PathCase {
  std::vector<std::string> path;
  std::vector<std::string> required;  // the words the command cannot go without
  Commands command;
  Handler handler;
};

// The ssh command appears twice, at the root as a Commands alternative and under instance wrapped
// in InstanceCommands, and both reach ssh_command.
std::vector<PathCase> path_cases() {
  // Must equal what the required words for instance create below parse to, so "-m 2" has to give a
  // price of 2 and every other create field its default.
  InstanceCreateArgs create{.instance_type = "a100", .region = "us", .max_price_per_hour = 2};
  return {
      {{"ssh"}, {}, Commands(SshArgs{}), &commands::ssh_command},
      {{"instance", "list"},
       {},
       InstanceCommands(InstanceListArgs{}),
       &commands::instance_list_command},
      {{"instance", "create"},
       {"-i", "a100", "-r", "us", "-m", "2"},
       InstanceCommands(create),
       &commands::instance_create_command},
      {{"instance", "delete"},
       {},
       InstanceCommands(InstanceDeleteArgs{}),
       &commands::instance_delete_command},
      {{"instance", "info"},
       {},
       InstanceCommands(InstanceInfoArgs{}),
       &commands::instance_info_command},
      {{"instance", "list-types"},
       {},
       InstanceCommands(InstanceListTypesArgs{}),
       &commands::instance_list_types_command},
      {{"instance", "ssh"}, {}, InstanceCommands(SshArgs{}), &commands::ssh_command},
      {{"k8s", "list"}, {}, K8sCommands(K8sListArgs{}), &commands::k8s_list_command},
      {{"k8s", "info"}, {}, K8sCommands(K8sInfoArgs{}), &commands::k8s_info_command},
      {{"k8s", "ssh"}, {}, K8sCommands(K8sSshArgs{}), &commands::k8s_ssh_command},
      {{"k8s", "update-kubeconfig"},
       {},
       K8sCommands(K8sUpdateKubeconfigArgs{}),
       &commands::k8s_update_kubeconfig_command},
  };
}

// The paths of the commands that run a handler: the leaves below the root, `help` aside.
void collect_paths(const Command& command, std::vector<std::string> path,
                   std::set<std::vector<std::string>>& out) {
  // A node with no subcommands is a leaf and its path is recorded; the empty-path check keeps the
  // root out even if it has no subcommands.
  if (!path.empty() && command.subcommands.empty()) out.insert(path);
  for (const Command& sub : command.subcommands) {
    // Skipping a help subcommand also skips every path below it.
    if (sub.is_help_subcommand) continue;
    // Each child gets its own copy of the path, so siblings never see one another's words.
    std::vector<std::string> sub_path = path;
    sub_path.emplace_back(sub.name);
    collect_paths(sub, std::move(sub_path), out);
  }
}

// The table's leaf paths and the cases' paths must be the same set, so a command added without a
// case, or a case for a path the table lacks, fails here.
TEST(CommandPaths, EveryPathOfTheTableHasACase) {
  Command tree = cli_command();
  finish_command_tree(tree, "qcli");
  std::set<std::vector<std::string>> table_paths;
  collect_paths(tree, {}, table_paths);
  std::set<std::vector<std::string>> case_paths;
  for (const PathCase& c : path_cases()) case_paths.insert(c.path);
  EXPECT_EQ(table_paths, case_paths);
}

TEST(CommandPaths, ParseToTheirRecordAndReachTheirHandler) {
  for (const PathCase& c : path_cases()) {
    // Program word, then path, then required words; without the required words instance create
    // would end in a missing-argument error.
    std::vector<std::string> argv{"qcli"};
    argv.insert(argv.end(), c.path.begin(), c.path.end());
    argv.insert(argv.end(), c.required.begin(), c.required.end());
    const std::string shown = testing::PrintToString(c.path);
    auto parsed = parse_command_line(argv);
    ASSERT_TRUE(parsed.has_value()) << shown << ": " << parsed.error().plain_text();
    ASSERT_TRUE(parsed->command.has_value()) << shown;
    EXPECT_EQ(*parsed->command, c.command) << shown;
    // handler_for must return the exact function pointer listed for the case.
    EXPECT_TRUE(commands::kCommandHandlers.handler_for(*parsed->command) == c.handler) << shown;
  }
}

// A handler of every record that hands the record back, to see what dispatch passes on.
using AnyRecord = std::variant<SshArgs, InstanceListArgs, InstanceCreateArgs, InstanceDeleteArgs,
                               InstanceInfoArgs, InstanceListTypesArgs, K8sListArgs, K8sInfoArgs,
                               K8sSshArgs, K8sUpdateKubeconfigArgs>;

// Hands back the record it was given, tagged with its own type through in_place_type, so a test
// sees both which record type and which field values reached the handler.
template <class Record>
AnyRecord echo(Record record) {
  return AnyRecord(std::in_place_type<Record>, std::move(record));
}

// One echo handler for each of the ten record types of AnyRecord, so dispatch on any parsed
// command returns the record it passed on.
constexpr HandlerTable kEcho{
    &echo<SshArgs>,
    &echo<InstanceListArgs>,
    &echo<InstanceCreateArgs>,
    &echo<InstanceDeleteArgs>,
    &echo<InstanceInfoArgs>,
    &echo<InstanceListTypesArgs>,
    &echo<K8sListArgs>,
    &echo<K8sInfoArgs>,
    &echo<K8sSshArgs>,
    &echo<K8sUpdateKubeconfigArgs>,
};

TEST(CommandPaths, DispatchHandsTheParsedRecordToTheHandler) {
  const std::pair<std::vector<std::string>, AnyRecord> cases[] = {
      {{"qcli", "ssh", "b1", "--node", "2", "ls"},
       SshArgs{.bid_name = "b1", .node = 2, .command = {"ls"}}},
      {{"qcli", "instance", "ssh", "--show", "b2"}, SshArgs{.bid_name = "b2", .show = true}},
      {{"qcli", "instance", "list", "-s", "open", "--limit", "3"},
       InstanceListArgs{.state = StatusFilter::Open, .limit = 3}},
      {{"qcli", "k8s", "update-kubeconfig", "c1", "--no-backup"},
       K8sUpdateKubeconfigArgs{.cluster = "c1", .no_backup = true}},
  };
  // Fields the words do not set keep their defaults, so for example "instance ssh --show b2" must
  // give only bid_name "b2" and show true.
  for (const auto& [argv, record] : cases) {
    auto parsed = parse_command_line(argv);
    ASSERT_TRUE(parsed.has_value() && parsed->command.has_value()) << argv[1];
    EXPECT_EQ(kEcho.dispatch(*parsed->command), record) << argv[1];
  }
}

}  // namespace
}  // namespace qcli::args
