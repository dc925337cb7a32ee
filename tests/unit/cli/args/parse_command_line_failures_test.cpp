// Command lines that end in help or a usage error: kind, stream and the exact text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/args/parse_command_line.h"

namespace qcli::args {
namespace {

// Root help, compared word for word including spacing and the final newline; the raw string starts
// right after its opening delimiter, so there is no leading newline. The root shows [ARGS]...
// because words it does not know pass through, and -h/--help is its only option.
constexpr const char* kRootHelp = R"(Quarn CLI

Usage: qcli [ARGS]... [COMMAND]

Commands:
  ssh       SSH into an instance by spot bid name, or interactively select an instance
  instance  Manage compute instances (spot bids)
  k8s       Manage Kubernetes clusters
  help      Print help for the subcommand(s)

Arguments:
  [ARGS]...  Pass-through arguments for delegation to corva CLI

Options:
  -h, --help  Print help
)";

// Group help for instance, expected both for a help request and when instance comes with no
// subcommand; descriptions line up two spaces past the longest name, list-types.
constexpr const char* kInstanceHelp = R"(Manage compute instances (spot bids)

Usage: qcli instance <COMMAND>

Commands:
  list        List instances/bids
  create      Create a new instance/bid
  delete      Delete (cancel) an instance/bid
  info        Show detailed info about an instance/bid
  list-types  List available instance types
  ssh         SSH into an instance by spot bid name, or interactively select an instance
  help        Print help for the subcommand(s)

Options:
  -h, --help  Print help
)";

// Group help for k8s; its description column sits two spaces past update-kubeconfig, the longest
// name.
constexpr const char* kK8sHelp = R"(Manage Kubernetes clusters

Usage: qcli k8s <COMMAND>

Commands:
  list               List Kubernetes clusters
  info               Show detailed information about a Kubernetes cluster
  ssh                SSH into Kubernetes cluster control node
  update-kubeconfig  Fetch k8s cluster credentials and update local kubeconfig
  help               Print help for the subcommand(s)

Options:
  -h, --help  Print help
)";

// The usage line names the three required options after [OPTIONS], long-only options are indented
// to line up with the short ones, and the default count shows as [default: 1].
constexpr const char* kCreateHelp = R"(Create a new instance/bid

Usage: qcli instance create [OPTIONS] --instance-type <INSTANCE_TYPE> --region <REGION> --max-price-per-hour <MAX_PRICE_PER_HOUR>

Options:
  -i, --instance-type <INSTANCE_TYPE>            GPU instance type (e.g., a100, 8xa100, h100)
  -r, --region <REGION>                          Region (e.g., us-west1-b)
  -n, --name <NAME>                              Bid name (default: auto-generated)
  -m, --max-price-per-hour <MAX_PRICE_PER_HOUR>  Maximum hourly price in USD (e.g., 8.0 or $8.0)
  -N, --num-instances <NUM_INSTANCES>            Number of instances in the bid [default: 1]
  -p, --project <PROJECT>                        Project name (skip interactive selection)
      --k8s <K8S>                                Attach to Kubernetes cluster (name)
      --wait                                     Wait for instances to start running
  -d, --dry-run                                  Validate configuration without submitting
  -w, --watch                                    Watch instance progress interactively
      --json                                     Output JSON for automation
  -h, --help                                     Print help
)";

// The --state line lists the same possible values that kPossibleStates carries into error text.
constexpr const char* kListHelp = R"(List instances/bids

Usage: qcli instance list [OPTIONS]

Options:
      --all            Show all bids (default: active only)
  -s, --state <STATE>  Filter by status [possible values: allocated, pending, open, starting, running, paused, preempting, completed, failed, cancelled]
      --limit <LIMIT>  Maximum number of bids to show
      --json           Output JSON for automation
  -h, --help           Print help
)";

// ssh takes an optional bid name and then any number of command words.
constexpr const char* kSshHelp =
    R"(SSH into an instance by spot bid name, or interactively select an instance

Usage: qcli ssh [OPTIONS] [BID_NAME] [COMMAND]...

Arguments:
  [BID_NAME]    Spot bid name to connect to (if not provided, shows interactive picker)
  [COMMAND]...  Command to run on the remote instance (if not provided, starts interactive shell)

Options:
      --node <NODE>  Node index for multi-instance tasks (remote commands default to all nodes; interactive default is 0)
      --show         Show the raw SSH command instead of executing it
      --no-wait      Don't wait for instance to become available (fail immediately if not running)
  -h, --help         Print help
)";

// The help subcommand's own help has no Options section, unlike the other help texts in this file.
constexpr const char* kHelpHelp = R"(Print help for the subcommand(s)

Usage: qcli help [COMMAND]...

Arguments:
  [COMMAND]...  Print help for the subcommand(s)
)";

// Follows an invalid or missing --state value on its own line, indented two spaces; errors for
// --limit and the other non-enum arguments have no such line.
constexpr const char* kPossibleStates =
    "  [possible values: allocated, pending, open, starting, running, paused, preempting, "
    "completed, failed, cancelled]\n";
// Trailer of most usage errors; its leading newline leaves a blank line before it.
// help_of_help_with_word is the one case here that ends without it.
constexpr const char* kMoreInfo = "\nFor more information, try '--help'.\n";
// Every usage line for instance create repeats these, in declaration order: after [OPTIONS] when
// create was given nothing, and without [OPTIONS] once some argument was given, followed by any
// flag used, as in " --json".
constexpr const char* kCreateRequiredUsage =
    "--instance-type <INSTANCE_TYPE> --region <REGION> --max-price-per-hour <MAX_PRICE_PER_HOUR>";

// One failing command line without the program word, the failure kind and the exact plain text;
// name becomes the test-name suffix, so each name must be unique and use only letters, digits and
// underscores.
struct FailureCase {
  const char* name;
  std::vector<std::string> words;
  ParseFailureKind kind;
  std::string text;
};

// Builds a case that must end as a help request.
FailureCase help(const char* name, std::vector<std::string> words, std::string text) {
  return {name, std::move(words), ParseFailureKind::HelpRequest, std::move(text)};
}

// Builds a case that must end as a usage error.
FailureCase usage(const char* name, std::vector<std::string> words, std::string text) {
  return {name, std::move(words), ParseFailureKind::UsageError, std::move(text)};
}

std::vector<FailureCase> help_cases() {
  // -h or --help wins wherever it appears, inside a cluster such as -dh, after a bid name, or with
  // create's required options missing, but only when no bad word comes before it: "-h --bogus"
  // gives help, while bad_word_before_help among the usage errors fails. help followed by a path,
  // at the root or inside a group, shows that path's help. A group with no subcommand, or with
  // only "--" after it, is its own kind, HelpOnMissingSubcommand, with the same group help text.
  return {
      help("root_short", {"-h"}, kRootHelp),
      help("root_long", {"--help"}, kRootHelp),
      help("root_help_subcommand", {"help"}, kRootHelp),
      help("help_subcommand_path", {"help", "instance", "create"}, kCreateHelp),
      help("nested_help_subcommand", {"instance", "help", "create"}, kCreateHelp),
      help("nested_help_alone", {"instance", "help"}, kInstanceHelp),
      help("help_of_help", {"help", "help"}, kHelpHelp),
      help("create_ignores_missing_required", {"instance", "create", "--help"}, kCreateHelp),
      help("help_letter_in_flag_cluster", {"instance", "create", "-dh"}, kCreateHelp),
      help("help_before_a_bad_word", {"instance", "list", "-h", "--bogus"}, kListHelp),
      help("ssh_help_after_bid_name", {"ssh", "b1", "-h"}, kSshHelp),
      help("k8s_via_help", {"help", "k8s"}, kK8sHelp),
      {"instance_alone", {"instance"}, ParseFailureKind::HelpOnMissingSubcommand, kInstanceHelp},
      {"k8s_alone", {"k8s"}, ParseFailureKind::HelpOnMissingSubcommand, kK8sHelp},
      {"instance_then_double_dash",
       {"instance", "--"},
       ParseFailureKind::HelpOnMissingSubcommand,
       kInstanceHelp},
  };
}

// Orderings these cases fix: a bad value is reported before any missing required option, so "-m
// $inf" alone fails on the price; a bad value before -h beats the help request. A word after
// --limit or --state counts as a missing value when it is that command's own flag or "--", but is
// itself the unexpected argument when it is an unknown flag. A negative number must be attached
// with '=', since "--limit -5" treats "-5" as an unknown argument.
std::vector<FailureCase> usage_error_cases() {
  // --limit and -N report a value such as 2147483648 against its range, while
  // 99999999999999999999, too large even for 64 bits, gets "number too large". -N also refuses 0
  // and negatives. A price must parse as a float after an optional '$' and be finite and at least
  // 0: 1e309 overflows to infinity and fails that check, while "$$8" fails to parse and is shown
  // whole. 'Open' shares three of four letters with 'open' in place and gets a tip; 'OPEN' shares
  // none and gets none.
  return {
      usage("flag_twice", {"instance", "list", "--json", "--json"},
            std::string("error: the argument '--json' cannot be used multiple times\n\n") +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage("option_twice_short_then_long", {"instance", "list", "-s", "open", "--state", "Bad"},
            std::string("error: the argument '--state <STATE>' cannot be used multiple times\n\n") +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage("state_wrong_case", {"instance", "list", "--state", "Open"},
            std::string("error: invalid value 'Open' for '--state <STATE>'\n") + kPossibleStates +
                "\n  tip: a similar value exists: 'open'\n" + kMoreInfo),
      usage("state_without_similar_value", {"instance", "list", "--state", "OPEN"},
            std::string("error: invalid value 'OPEN' for '--state <STATE>'\n") + kPossibleStates +
                kMoreInfo),
      usage(
          "state_missing_at_end", {"instance", "list", "--state"},
          std::string("error: a value is required for '--state <STATE>' but none was supplied\n") +
              kPossibleStates + kMoreInfo),
      usage(
          "state_followed_by_own_flag", {"instance", "list", "-s", "--json"},
          std::string("error: a value is required for '--state <STATE>' but none was supplied\n") +
              kPossibleStates + kMoreInfo),
      usage(
          "state_empty_after_equals", {"instance", "list", "--state="},
          std::string("error: a value is required for '--state <STATE>' but none was supplied\n") +
              kPossibleStates + kMoreInfo),
      usage(
          "limit_missing_before_double_dash", {"instance", "list", "--limit", "--"},
          std::string("error: a value is required for '--limit <LIMIT>' but none was supplied\n") +
              kMoreInfo),
      usage("limit_followed_by_unknown_flag", {"instance", "list", "--limit", "--bogus"},
            std::string("error: unexpected argument '--bogus' found\n\n") +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage(
          "limit_out_of_range", {"instance", "list", "--limit", "2147483648"},
          std::string("error: invalid value '2147483648' for '--limit <LIMIT>': 2147483648 is not "
                      "in -2147483648..=2147483647\n") +
              kMoreInfo),
      usage("limit_beyond_64_bits", {"instance", "list", "--limit", "99999999999999999999"},
            std::string("error: invalid value '99999999999999999999' for '--limit <LIMIT>': number "
                        "too large to fit in target type\n") +
                kMoreInfo),
      usage("limit_fraction", {"instance", "list", "--limit=1.5"},
            std::string("error: invalid value '1.5' for '--limit <LIMIT>': invalid digit found in "
                        "string\n") +
                kMoreInfo),
      usage("limit_negative_needs_equals", {"instance", "list", "--limit", "-5"},
            std::string("error: unexpected argument '-5' found\n\n") +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage("missing_required_after_some", {"instance", "create", "-i", "a100", "-r", "us-west1-b"},
            std::string("error: the following required arguments were not provided:\n") +
                "  --max-price-per-hour <MAX_PRICE_PER_HOUR>\n\n" + "Usage: qcli instance create " +
                kCreateRequiredUsage + "\n" + kMoreInfo),
      usage(
          "missing_required_with_flag_used", {"instance", "create", "--json", "-r", "x"},
          std::string("error: the following required arguments were not provided:\n") +
              "  --instance-type <INSTANCE_TYPE>\n  --max-price-per-hour <MAX_PRICE_PER_HOUR>\n\n" +
              "Usage: qcli instance create " + kCreateRequiredUsage + " --json\n" + kMoreInfo),
      usage("missing_required_none_given", {"instance", "create"},
            std::string("error: the following required arguments were not provided:\n") +
                "  --instance-type <INSTANCE_TYPE>\n  --region <REGION>\n"
                "  --max-price-per-hour <MAX_PRICE_PER_HOUR>\n\n" +
                "Usage: qcli instance create [OPTIONS] " + kCreateRequiredUsage + "\n" + kMoreInfo),
      usage(
          "price_refused_shows_whole_value",
          {"instance", "create", "-i", "a", "-r", "b", "-m", "$$8"},
          std::string("error: invalid value '$$8' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                      "invalid float literal\n") +
              kMoreInfo),
      usage(
          "price_not_a_number", {"instance", "create", "-i", "a", "-r", "b", "-m", "nan"},
          std::string("error: invalid value 'nan' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                      "price must be a finite number of at least 0\n") +
              kMoreInfo),
      usage("price_infinite", {"instance", "create", "-m", "$inf"},
            std::string(
                "error: invalid value '$inf' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                "price must be a finite number of at least 0\n") +
                kMoreInfo),
      usage("price_beyond_a_double", {"instance", "create", "--max-price-per-hour=1e309"},
            std::string(
                "error: invalid value '1e309' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                "price must be a finite number of at least 0\n") +
                kMoreInfo),
      usage("price_negative", {"instance", "create", "-m=-0.01"},
            std::string(
                "error: invalid value '-0.01' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                "price must be a finite number of at least 0\n") +
                kMoreInfo),
      usage("count_zero", {"instance", "create", "-N", "0"},
            std::string("error: invalid value '0' for '--num-instances <NUM_INSTANCES>': "
                        "0 is not in 1..=2147483647\n") +
                kMoreInfo),
      usage("count_negative", {"instance", "create", "-N=-5"},
            std::string("error: invalid value '-5' for '--num-instances <NUM_INSTANCES>': "
                        "-5 is not in 1..=2147483647\n") +
                kMoreInfo),
      usage("count_beyond_32_bits", {"instance", "create", "-N=2147483648"},
            std::string("error: invalid value '2147483648' for '--num-instances <NUM_INSTANCES>': "
                        "2147483648 is not in 1..=2147483647\n") +
                kMoreInfo),
      usage("count_still_an_i32", {"instance", "create", "-N", "x"},
            std::string("error: invalid value 'x' for '--num-instances <NUM_INSTANCES>': "
                        "invalid digit found in string\n") +
                kMoreInfo),
      usage("price_empty", {"instance", "create", "-m="},
            std::string("error: invalid value '' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
                        "cannot parse float from empty string\n") +
                kMoreInfo),
      usage("value_error_wins_over_later_help", {"ssh", "--node", "x", "-h"},
            std::string(
                "error: invalid value 'x' for '--node <NODE>': invalid digit found in string\n") +
                kMoreInfo),
      usage("similar_subcommand", {"instance", "lst"},
            std::string("error: unrecognized subcommand 'lst'\n\n") +
                "  tip: a similar subcommand exists: 'list'\n\n" +
                "Usage: qcli instance <COMMAND>\n" + kMoreInfo),
      usage("similar_long_subcommand", {"k8s", "update"},
            std::string("error: unrecognized subcommand 'update'\n\n") +
                "  tip: a similar subcommand exists: 'update-kubeconfig'\n\n" +
                "Usage: qcli k8s <COMMAND>\n" + kMoreInfo),
      usage(
          "unknown_subcommand", {"instance", "foo"},
          std::string("error: unrecognized subcommand 'foo'\n\nUsage: qcli instance <COMMAND>\n") +
              kMoreInfo),
      usage("flag_where_subcommand_expected", {"instance", "--json"},
            std::string(
                "error: unexpected argument '--json' found\n\nUsage: qcli instance <COMMAND>\n") +
                kMoreInfo),
      usage("subcommand_after_double_dash", {"instance", "--", "list"},
            std::string("error: unexpected argument '--' found\n\n") +
                "  tip: subcommand 'list' exists; to use it, remove the '--' before it\n\n" +
                "Usage: qcli instance <COMMAND>\n" + kMoreInfo),
      usage("similar_argument", {"instance", "list", "--jsn"},
            std::string("error: unexpected argument '--jsn' found\n\n") +
                "  tip: a similar argument exists: '--json'\n\n" +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage("similar_argument_ignores_attached_value", {"ssh", "--nod=1"},
            std::string("error: unexpected argument '--nod' found\n\n") +
                "  tip: a similar argument exists: '--node'\n\n" +
                "Usage: qcli ssh [OPTIONS] [BID_NAME] [COMMAND]...\n" + kMoreInfo),
      usage("unknown_long_with_positionals", {"instance", "info", "--verbose"},
            std::string("error: unexpected argument '--verbose' found\n\n") +
                "  tip: to pass '--verbose' as a value, use '-- --verbose'\n\n" +
                "Usage: qcli instance info [OPTIONS] [BID_NAME]\n" + kMoreInfo),
      usage("unknown_short_before_bid_name", {"ssh", "-la"},
            std::string("error: unexpected argument '-l' found\n\n") +
                "  tip: to pass '-l' as a value, use '-- -l'\n\n" +
                "Usage: qcli ssh [OPTIONS] [BID_NAME] [COMMAND]...\n" + kMoreInfo),
      usage("unknown_letter_after_known_in_cluster", {"instance", "list-types", "-vx"},
            std::string("error: unexpected argument '-x' found\n\n") +
                "Usage: qcli instance list-types --verbose\n" + kMoreInfo),
      usage("unknown_short_after_required_given",
            {"instance", "create", "-i", "a", "-r", "b", "-m", "1", "-x"},
            std::string("error: unexpected argument '-x' found\n\n") +
                "Usage: qcli instance create " + kCreateRequiredUsage + "\n" + kMoreInfo),
      usage("bad_word_before_help", {"instance", "list", "--bogus", "-h"},
            std::string("error: unexpected argument '--bogus' found\n\n") +
                "Usage: qcli instance list [OPTIONS]\n" + kMoreInfo),
      usage("positional_too_many", {"instance", "info", "a", "b"},
            std::string("error: unexpected argument 'b' found\n\n") +
                "Usage: qcli instance info <BID_NAME>\n" + kMoreInfo),
      usage(
          "positional_on_command_without_any", {"k8s", "list", "x"},
          std::string("error: unexpected argument 'x' found\n\nUsage: qcli k8s list [OPTIONS]\n") +
              kMoreInfo),
      usage(
          "flag_given_a_value", {"instance", "list", "--json=1"},
          std::string("error: unexpected value '1' for '--json' found; no more were expected\n\n") +
              "Usage: qcli instance list --json\n" + kMoreInfo),
      usage(
          "help_for_unknown_command", {"help", "foo"},
          std::string("error: unrecognized subcommand 'foo'\n\nUsage: qcli [ARGS]... [COMMAND]\n") +
              kMoreInfo),
      usage("help_for_unknown_nested_command", {"help", "instance", "create", "x"},
            std::string(
                "error: unrecognized subcommand 'x'\n\nUsage: qcli instance create [OPTIONS] ") +
                kCreateRequiredUsage + "\n" + kMoreInfo),
      usage("help_of_help_with_word", {"help", "help", "x"},
            "error: unrecognized subcommand 'x'\n\nUsage: qcli help [COMMAND]...\n"),
  };
}

// Each case runs as its own named test, so a failure names the case it came from.
class Failures : public testing::TestWithParam<FailureCase> {};

// The case's words get "qcli" in front as the program word, which is the name usage lines show.
TEST_P(Failures, HaveKindStreamAndText) {
  std::vector<std::string> argv = GetParam().words;
  argv.insert(argv.begin(), "qcli");
  auto parsed = parse_command_line(argv);
  ASSERT_FALSE(parsed.has_value());
  const ParseFailure& failure = parsed.error();
  EXPECT_EQ(failure.kind(), GetParam().kind);
  // Only a help request goes to stream 1; HelpOnMissingSubcommand shares stream 2 with usage
  // errors even though its text is help.
  EXPECT_EQ(failure.stream(), GetParam().kind == ParseFailureKind::HelpRequest ? 1 : 2);
  // The whole text is compared, so any change to wording, spacing or blank lines fails.
  EXPECT_EQ(failure.plain_text(), GetParam().text);
}

// Test names come from each case's name field; the Help and UsageErrors prefixes keep the two
// lists apart.
INSTANTIATE_TEST_SUITE_P(Help, Failures, testing::ValuesIn(help_cases()),
                         [](const auto& test) { return std::string(test.param.name); });
INSTANTIATE_TEST_SUITE_P(UsageErrors, Failures, testing::ValuesIn(usage_error_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The usage name is the last component of the program path: "/opt/tools/corva" gives "corva".
TEST(UsageName, ComesFromTheProgramPath) {
  auto parsed = parse_command_line({"/opt/tools/corva", "instance", "list", "--jsn"});
  ASSERT_FALSE(parsed.has_value());
  EXPECT_NE(parsed.error().plain_text().find("\nUsage: corva instance list [OPTIONS]\n"),
            std::string::npos)
      << parsed.error().plain_text();
}

TEST(UsageName, FallsBackWhenThePathNamesNoFile) {
  // For each of these program words the usage name falls back to qcli.
  for (const char* program : {"", "/", "tools/..", "\xff\xfe"}) {
    auto parsed = parse_command_line({program, "-h"});
    ASSERT_FALSE(parsed.has_value());
    EXPECT_NE(parsed.error().plain_text().find("\nUsage: qcli [ARGS]... [COMMAND]\n"),
              std::string::npos)
        << program;
  }
}

}  // namespace
}  // namespace qcli::args
