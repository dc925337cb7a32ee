// Command lines that parse, and the records they give.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/args/parse_command_line.h"

namespace qcli::args {
namespace {

// The parser's first word is the program, not an argument, so each case's words get one in front.
std::vector<std::string> with_program(std::vector<std::string> words) {
  words.insert(words.begin(), "qcli");
  return words;
}

// One command line that parses, without the program word, and the whole Cli it must give.
struct RecordCase {
  const char* name;
  std::vector<std::string> words;
  Cli expected;
};

// A Cli with the given command and no pass-through words.
Cli with_command(Commands command) {
  return Cli{.command = std::move(command), .args = {}};
}
// A Cli with no command whose pass-through words are the given ones.
Cli pass_through(std::vector<std::string> words) {
  return Cli{.command = {}, .args = std::move(words)};
}

// Fills only the three required create fields; every other field keeps the record's default, so
// cases built on it also check that the parser leaves those fields at the same defaults.
InstanceCreateArgs create_args(std::string type, std::string region, double price) {
  InstanceCreateArgs args;
  args.instance_type = std::move(type);
  args.region = std::move(region);
  args.max_price_per_hour = price;
  return args;
}

std::vector<RecordCase> record_cases() {
  std::vector<RecordCase> cases;
  // No words after the program gives an empty Cli, neither command nor args.
  cases.push_back({"nothing_after_program", {}, Cli{}});
  // --version is not a root option, so it and the words after it pass through unchanged.
  cases.push_back({"version_is_pass_through", {"--version"}, pass_through({"--version"})});
  cases.push_back(
      {"unknown_word_and_rest", {"list", "--verbose"}, pass_through({"list", "--verbose"})});
  // Once a word passes through, later subcommand names and --help pass through too.
  cases.push_back({"subcommand_names_after_pass_through_word",
                   {"-x", "ssh", "--help"},
                   pass_through({"-x", "ssh", "--help"})});
  // At the root "--" is kept among the pass-through words.
  cases.push_back({"double_dash_is_pass_through", {"--", "ssh"}, pass_through({"--", "ssh"})});
  // An attached value makes --help a different word, so it passes through instead of asking for
  // help.
  cases.push_back({"help_with_value_is_pass_through", {"--help=x"}, pass_through({"--help=x"})});

  cases.push_back({"ssh_alone", {"ssh"}, with_command(SshArgs{})});
  // After the bid name, the first word that is not one of ssh's options starts the command; it and
  // every later word, hyphens included, go to command as given.
  cases.push_back({"ssh_command_words_with_hyphens",
                   {"ssh", "b1", "ls", "-la"},
                   with_command(SshArgs{.bid_name = "b1", .command = {"ls", "-la"}})});
  cases.push_back({"ssh_node_before_command",
                   {"ssh", "b1", "--node", "1", "ls"},
                   with_command(SshArgs{.bid_name = "b1", .node = 1, .command = {"ls"}})});
  // Once the command has started, --node, -h and even "--" are command words, not options.
  cases.push_back(
      {"ssh_options_after_command_start_belong_to_it",
       {"ssh", "b1", "ls", "--node", "1", "-h", "--"},
       with_command(SshArgs{.bid_name = "b1", .command = {"ls", "--node", "1", "-h", "--"}})});
  // An unknown cluster after the bid name starts the command, while before the bid name the same
  // "-la" is a usage error.
  cases.push_back({"ssh_unknown_cluster_starts_command",
                   {"ssh", "b1", "-la"},
                   with_command(SshArgs{.bid_name = "b1", .command = {"-la"}})});
  cases.push_back({"ssh_unknown_long_starts_command",
                   {"ssh", "b1", "--color=auto"},
                   with_command(SshArgs{.bid_name = "b1", .command = {"--color=auto"}})});
  cases.push_back({"ssh_flags_any_order",
                   {"ssh", "--no-wait", "b1", "--show"},
                   with_command(SshArgs{.bid_name = "b1", .show = true, .no_wait = true})});
  // "--" ends option parsing: "-b1" becomes the bid name, "--node" the first command word, and the
  // "--" itself is dropped.
  cases.push_back({"ssh_double_dash_makes_hyphen_word_positional",
                   {"ssh", "--", "-b1", "--node"},
                   with_command(SshArgs{.bid_name = "-b1", .command = {"--node"}})});
  // This "--" comes before the command starts, so it is dropped, unlike the one kept in the case
  // above where the command had begun.
  cases.push_back({"ssh_double_dash_not_kept_in_command",
                   {"ssh", "b1", "--", "--node", "1"},
                   with_command(SshArgs{.bid_name = "b1", .command = {"--node", "1"}})});
  cases.push_back({"ssh_negative_node_attached",
                   {"ssh", "--node=-3", "b1"},
                   with_command(SshArgs{.bid_name = "b1", .node = -3})});
  // "-2" is taken as the node value here, while instance list refuses "--limit -5".
  cases.push_back({"ssh_hyphen_word_as_node_value_once_command_is_next",
                   {"ssh", "b1", "--node", "-2"},
                   with_command(SshArgs{.bid_name = "b1", .node = -2})});
  // A lone "-" is an ordinary word, not an option.
  cases.push_back(
      {"ssh_single_dash_is_a_word", {"ssh", "-"}, with_command(SshArgs{.bid_name = "-"})});
  // The ssh record is the same under instance; only the InstanceCommands wrapper differs from root
  // ssh.
  cases.push_back({"instance_ssh_same_record",
                   {"instance", "ssh", "b1", "--node", "0", "uptime"},
                   with_command(InstanceCommands(
                       SshArgs{.bid_name = "b1", .node = 0, .command = {"uptime"}}))});

  cases.push_back({"instance_list_defaults",
                   {"instance", "list"},
                   with_command(InstanceCommands(InstanceListArgs{}))});
  // "--limit=+7" shows a leading plus sign is accepted.
  cases.push_back({"instance_list_everything",
                   {"instance", "list", "--all", "-s", "open", "--limit=+7", "--json"},
                   with_command(InstanceCommands(InstanceListArgs{
                       .all = true, .state = StatusFilter::Open, .limit = 7, .json = true}))});
  // A short option takes the rest of its word as its value: "-spending" sets state to pending.
  cases.push_back(
      {"state_value_attached_to_short",
       {"instance", "list", "-spending"},
       with_command(InstanceCommands(InstanceListArgs{.state = StatusFilter::Pending}))});
  // "-s=cancelled" drops the '=' after a short option; a limit of 0 is accepted, unlike -N 0 for
  // create.
  cases.push_back({"state_value_after_short_equals",
                   {"instance", "list", "-s=cancelled", "--limit", "0"},
                   with_command(InstanceCommands(
                       InstanceListArgs{.state = StatusFilter::Cancelled, .limit = 0}))});
  cases.push_back({"negative_limit_attached",
                   {"instance", "list", "--limit=-5"},
                   with_command(InstanceCommands(InstanceListArgs{.limit = -5}))});

  InstanceCreateArgs train = create_args("a100", "us-west1-b", 2.0);
  train.num_instances = 4;
  train.name = "train";
  cases.push_back({"create_count_and_name_shorts",
                   {"instance", "create", "-i", "a100", "-r", "us-west1-b", "-m", "2", "-N", "4",
                    "-n", "train"},
                   with_command(InstanceCommands(train))});
  // No -N is given, so num_instances must equal the record's default; "$8.0" parses to 8.
  cases.push_back({"create_default_count_and_dollar_price",
                   {"instance", "create", "-i", "a100", "-r", "r1", "-m", "$8.0"},
                   with_command(InstanceCommands(create_args("a100", "r1", 8.0)))});
  InstanceCreateArgs full = create_args("h100", "eu", 3.0);
  full.project = "proj";
  full.k8s = "c1";
  full.wait = full.dry_run = full.watch = full.json = true;
  // "-dw" is a cluster of two flags, dry_run and watch.
  cases.push_back(
      {"create_long_forms_and_flag_cluster",
       {"instance", "create", "--instance-type=h100", "--region", "eu", "--max-price-per-hour=3",
        "-dw", "--wait", "--json", "-p", "proj", "--k8s", "c1"},
       with_command(InstanceCommands(full))});
  InstanceCreateArgs clustered = create_args("a100", "r", 100.0);
  clustered.dry_run = clustered.watch = true;
  clustered.name = "-";
  // A cluster ending in an option letter takes the next word as its value: "-dwi a100" sets
  // dry_run, watch and instance_type. "1e2" parses to 100, and "-n -" takes the lone dash as the
  // name.
  cases.push_back({"create_option_ending_cluster_takes_next_word",
                   {"instance", "create", "-dwi", "a100", "-r", "r", "-m", "1e2", "-n", "-"},
                   with_command(InstanceCommands(clustered))});

  cases.push_back({"delete_all_fields",
                   {"instance", "delete", "b1", "-y", "--all", "-n", "dev-*"},
                   with_command(InstanceCommands(InstanceDeleteArgs{
                       .bid_name = "b1", .yes = true, .all = true, .name_pattern = "dev-*"}))});
  // An empty value after '=' reaches the record as an empty name_pattern rather than failing.
  cases.push_back({"delete_empty_pattern_reaches_record",
                   {"instance", "delete", "--name-pattern="},
                   with_command(InstanceCommands(InstanceDeleteArgs{.name_pattern = ""}))});
  cases.push_back(
      {"info",
       {"instance", "info", "--json", "b1"},
       with_command(InstanceCommands(InstanceInfoArgs{.bid_name = "b1", .json = true}))});
  // In "-vr us", v is a flag and r an option that takes the next word.
  cases.push_back({"list_types",
                   {"instance", "list-types", "-vr", "us", "--json"},
                   with_command(InstanceCommands(
                       InstanceListTypesArgs{.region = "us", .verbose = true, .json = true}))});

  cases.push_back({"k8s_list",
                   {"k8s", "list", "--all", "--json"},
                   with_command(K8sCommands(K8sListArgs{.all = true, .json = true}))});
  cases.push_back(
      {"k8s_info", {"k8s", "info", "c1"}, with_command(K8sCommands(K8sInfoArgs{.cluster = "c1"}))});
  // Options after the cluster name are still read until a word that is not one starts the command:
  // -i and --show are parsed, "uptime" starts the command and "-a" belongs to it.
  cases.push_back(
      {"k8s_ssh_command_words",
       {"k8s", "ssh", "c1", "-i", "key", "--show", "uptime", "-a"},
       with_command(K8sCommands(K8sSshArgs{
           .cluster = "c1", .show = true, .identity = "key", .command = {"uptime", "-a"}}))});
  cases.push_back(
      {"k8s_update_kubeconfig",
       {"k8s", "update-kubeconfig", "c1", "-i", "k", "-y", "--no-backup", "--skip-validation"},
       with_command(K8sCommands(K8sUpdateKubeconfigArgs{.cluster = "c1",
                                                        .identity = "k",
                                                        .yes = true,
                                                        .no_backup = true,
                                                        .skip_validation = true}))});
  return cases;
}

class ParsedRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(ParsedRecords, GiveTheRecord) {
  auto parsed = parse_command_line(with_program(GetParam().words));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().plain_text();
  // The whole Cli is compared, so a wrong command and stray pass-through words both fail.
  EXPECT_EQ(*parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ParsedRecords, testing::ValuesIn(record_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// With no words at all, not even a program word, the result is an empty Cli rather than a failure.
TEST(ParseCommandLine, EmptyVectorGivesNoCommand) {
  auto parsed = parse_command_line({});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, Cli{});
}

// "-0" must reach the record as positive zero; EXPECT_EQ alone would also pass for -0.0, so the
// sign bit is checked as well.
TEST(ParseCommandLine, ANegativeZeroPriceIsZero) {
  auto parsed = parse_command_line(
      with_program({"instance", "create", "-i", "a", "-r", "b", "--max-price-per-hour=-0"}));
  ASSERT_TRUE(parsed.has_value());
  const auto& create = std::get<InstanceCreateArgs>(std::get<InstanceCommands>(*parsed->command));
  EXPECT_EQ(create.max_price_per_hour, 0.0);
  EXPECT_FALSE(std::signbit(create.max_price_per_hour));
}

}  // namespace
}  // namespace qcli::args
