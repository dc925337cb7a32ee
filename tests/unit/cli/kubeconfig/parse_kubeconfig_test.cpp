/*
 * Checks how a kubeconfig document is read from YAML into the KubeConfig model, and the messages
 * given when it is refused. Documents that must be accepted go through the shared parsed helper.
 * Others go through refusal, which turns the result into the error message or "<read>". The tables
 * cover the empty document, refusals with their positions, named fields and extra keys, texts and
 * optional texts, aliases, and the laxer NullLists mode for kubectl's own output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// Returns "<read>" when the document is accepted and the error message otherwise. By default an
// explicit null list is refused.
std::string refusal(std::string_view input, NullLists null_lists = NullLists::refused) {
  auto config = parse_kubeconfig_yaml(input, null_lists);
  return config ? "<read>" : config.error().message;
}

// Empty input, comments only, a bare start marker, and a start marker with an end marker all read
// as the default configuration, not as an error.
TEST(ParseKubeconfig, NoDocumentOrAnEmptyRootIsTheEmptyConfiguration) {
  for (const std::string_view input : {"", "# nothing here\n# at all\n", "---\n", "---\n...\n"}) {
    EXPECT_EQ(parsed(input), KubeConfig{}) << input;
  }
}

struct RefusalCase {
  std::string_view input;
  std::string_view message;
};

// Refusal messages are matched as substrings, so the cases without "at line" check only the start
// of a message whose position may follow. Positions are one-based: the second server key in "
// cluster: {server: s, server: t}" starts at character 24, as its message says.
TEST(ParseKubeconfig, RefusesTheWholeDocument) {
  const RefusalCase cases[] = {
      // One document at most, even when the first is complete.
      {"apiVersion: v1\nkind: Config\n---\nkind: Config\n",
       "a second YAML document at line 3 column 1; one at most is read"},
      // The root: a mapping or nothing.
      {"- a\n", "the document must be a mapping, not a sequence at line 1 column 1"},
      {"~\n", "the document must be a mapping, not the scalar \"~\" at line 1 column 1"},
      {"null\n", "the document must be a mapping, not the scalar \"null\" at line 1 column 1"},
      {"''\n", "the document must be a mapping, not the scalar \"\" at line 1 column 1"},
      {"? [a]\n: b\n", "a key of the document must be a scalar, not a sequence at line 1 column 3"},
      // Named keys once; other keys of entries are not even read.
      {"kind: a\nkind: b\n", "key \"kind\" written twice at line 2 column 1"},
      {"clusters:\n- name: a\n  name: b\n  cluster: {server: s}\n",
       "key \"name\" written twice at line 3 column 3"},
      {"clusters:\n- name: a\n  cluster: {server: s, server: t}\n",
       "key \"server\" written twice at line 3 column 24"},
      // Lists: a sequence or an empty value, never an explicit null.
      {"clusters: null\n",
       "\"clusters\" must be a sequence, not the scalar \"null\" at line 1 column 11"},
      {"contexts: ~\n",
       "\"contexts\" must be a sequence, not the scalar \"~\" at line 1 column 11"},
      {"users: {}\n", "\"users\" must be a sequence, not a mapping at line 1 column 8"},
      {"users: ''\n", "\"users\" must be a sequence, not the scalar \"\" at line 1 column 8"},
      // Entries and their data: mappings with their required keys, in table order.
      {"clusters:\n- a\n",
       "a cluster entry must be a mapping, not the scalar \"a\" at line 2 column 3"},
      {"clusters:\n- ~\n", "a cluster entry must be a mapping, not the scalar \"~\""},
      {"clusters:\n-\n", "missing key \"name\" at line 2 column 2"},
      {"clusters:\n- cluster: {server: s}\n", "missing key \"name\" at line 2 column 3"},
      {"clusters:\n- name: a\n", "missing key \"cluster\" at line 2 column 3"},
      {"clusters:\n- name: a\n  cluster: {}\n", "missing key \"server\" at line 3 column 12"},
      {"clusters:\n- name: a\n  cluster:\n", "missing key \"server\""},
      {"clusters:\n- name: a\n  cluster: x\n",
       "a cluster's data must be a mapping, not the scalar \"x\" at line 3 column 12"},
      {"contexts:\n- name: c\n  context: {cluster: a}\n",
       "missing key \"user\" at line 3 column 12"},
      {"contexts:\n- name: c\n", "missing key \"context\""},
      {"contexts:\n- name: c\n  context: [a]\n",
       "a context's data must be a mapping, not a sequence"},
      {"users:\n- name: u\n", "missing key \"user\" at line 2 column 3"},
      {"users:\n- user: {}\n", "missing key \"name\""},
      {"users:\n- [u]\n", "a user entry must be a mapping, not a sequence"},
      // Texts: any scalar, never a collection.
      {"current-context: {a: 1}\n",
       "\"current-context\" must be a text, not a mapping at line 1 column 18"},
      {"clusters:\n- name: [a]\n  cluster: {server: s}\n",
       "\"name\" must be a text, not a sequence"},
      {"clusters:\n- name: a\n  cluster: {server: s, certificate-authority-data: [x]}\n",
       "\"certificate-authority-data\" must be a text, not a sequence"},
      {"contexts:\n- name: c\n  context: {cluster: a, user: b, namespace: {x: 1}}\n",
       "\"namespace\" must be a text, not a mapping"},
      // Generic values with a key written twice, wherever they are kept.
      {"users:\n- name: u\n  user: {token: a, token: b}\n",
       "a mapping key written twice at line 3 column 20"},
      {"preferences: {colors: {a: 1, a: 2}}\n", "a mapping key written twice at line 1 column 30"},
      {"clusters:\n- name: a\n  cluster: {server: s, extensions: [{x: 1, x: 1}]}\n",
       "a mapping key written twice"},
      // The YAML reader's own refusals.
      {"kind: \xff\n", "invalid leading UTF-8 octet at byte 6"},
      {"kind: [\n", "did not find expected node content"},
      {"clusters:\n- &c {name: a, cluster: {server: s}}\n- *d\n", "unknown anchor \"d\""},
  };
  for (const auto& c : cases) {
    EXPECT_NE(refusal(c.input).find(c.message), std::string::npos)
        << c.input << "\ngave: " << refusal(c.input);
  }
}

// Fields come from their named keys in any order. Keys of an entry other than name and its data
// are not read, so the repeated x inside the entry's extensions is no refusal here.
// insecure-skip-tls-verify stays in the cluster's extra as a bool, and preferences stays in the
// top-level extra. An absent namespace reads as nullopt.
TEST(ParseKubeconfig, ReadsEveryRecordItNames) {
  const KubeConfig config = parsed(R"(
apiVersion: v1
kind: Config
preferences: {}
clusters:
- name: quarn:alpha
  extensions: [{x: 1, x: 1}]
  cluster:
    server: https://10.0.0.1:6443
    certificate-authority-data: LS0tQ0VSVA==
    insecure-skip-tls-verify: false
contexts:
- context:
    user: quarn:alpha-user
    cluster: quarn:alpha
  name: quarn:alpha
users:
- name: quarn:alpha-user
  user:
    token: abc
current-context: quarn:alpha
)");
  EXPECT_EQ(config.api_version, "v1");
  EXPECT_EQ(config.kind, "Config");
  EXPECT_EQ(config.current_context, "quarn:alpha");
  ASSERT_EQ(config.clusters.size(), 1u);
  EXPECT_EQ(config.clusters[0].name, "quarn:alpha");
  EXPECT_EQ(config.clusters[0].cluster.server, "https://10.0.0.1:6443");
  EXPECT_EQ(config.clusters[0].cluster.certificate_authority_data, "LS0tQ0VSVA==");
  EXPECT_EQ(config.clusters[0].cluster.extra,
            (ExtraMap{{"insecure-skip-tls-verify", YamlValue(false)}}));
  ASSERT_EQ(config.contexts.size(), 1u);
  EXPECT_EQ(config.contexts[0].name, "quarn:alpha");
  EXPECT_EQ(config.contexts[0].context.cluster, "quarn:alpha");
  EXPECT_EQ(config.contexts[0].context.user, "quarn:alpha-user");
  EXPECT_EQ(config.contexts[0].context.namespace_name, std::nullopt);
  ASSERT_EQ(config.users.size(), 1u);
  EXPECT_EQ(config.users[0].name, "quarn:alpha-user");
  EXPECT_EQ(config.users[0].user, yaml("token: abc"));
  EXPECT_EQ(config.extra, (ExtraMap{{"preferences", YamlValue(YamlMapping{})}}));
}

// An empty value and [] both give an empty list, and a missing current-context reads as "". An
// unnamed top-level key written twice keeps its last value, unlike the named keys refused above.
TEST(ParseKubeconfig, EmptyListsAbsentTextsAndRepeatedOtherKeys) {
  for (const std::string_view input : {"clusters:\n", "clusters: []\n", "kind: Config\n"}) {
    const KubeConfig config = parsed(input);
    EXPECT_TRUE(config.clusters.empty()) << input;
    EXPECT_EQ(config.current_context, "") << input;
  }
  EXPECT_EQ(parsed("zeta: 1\nkind: Config\nzeta: [2]\n").extra, (ExtraMap{{"zeta", yaml("[2]")}}));
}

struct TextCase {
  std::string_view written;
  std::string_view read;
};

// Texts keep the scalar as written: 0x1F is not converted, true and null stay words, and the !!int
// tag is dropped from 5. A literal block keeps its final newline, giving "a\nb\n".
TEST(ParseKubeconfig, TextsAreReadAsWritten) {
  const TextCase cases[] = {
      {"6443", "6443"}, {"true", "true"}, {"null", "null"},
      {"~", "~"},       {"", ""},         {"'x y'", "x y"},
      {"0x1F", "0x1F"}, {"!!int 5", "5"}, {"|\n  a\n  b", "a\nb\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parsed("kind: " + std::string(c.written) + "\n").kind, c.read) << c.written;
  }
}

struct NamespaceCase {
  std::string_view written;
  std::optional<std::string> read;
};

// Only an untagged plain null spelling (empty, ~, null, Null or NULL) or a value tagged !!null
// means absent. nUll, quoted forms, !!str and other tags are all kept as text.
TEST(ParseKubeconfig, AnOptionalTextIsAbsentOnlyForAPlainNull) {
  const NamespaceCase cases[] = {
      {"", std::nullopt},     {"~", std::nullopt},
      {"null", std::nullopt}, {"Null", std::nullopt},
      {"NULL", std::nullopt}, {"!!null ~", std::nullopt},
      {"nUll", "nUll"},       {"'null'", "null"},
      {"\"~\"", "~"},         {"''", ""},
      {"!!str null", "null"}, {"!other ~", "~"},
      {"123", "123"},         {"dev", "dev"},
  };
  for (const auto& c : cases) {
    const KubeConfig config = parsed(
        "contexts:\n- name: c\n  context:\n    cluster: a\n    user: b\n"
        "    namespace: " +
        std::string(c.written) + "\n");
    ASSERT_EQ(config.contexts.size(), 1u);
    EXPECT_EQ(config.contexts[0].context.namespace_name, c.read) << c.written;
  }
}

// The user's data is kept as a generic value. An explicit null and an empty value both read as
// YamlNull, and a sequence with a tagged item is kept as written.
TEST(ParseKubeconfig, AUsersValueIsAnyValueNullIncluded) {
  const KubeConfig config = parsed(
      "users:\n- name: a\n  user: null\n- name: b\n  user:\n"
      "- name: c\n  user: [1, !t x]\n");
  ASSERT_EQ(config.users.size(), 3u);
  EXPECT_EQ(config.users[0].user, YamlValue(YamlNull{}));
  EXPECT_EQ(config.users[1].user, YamlValue(YamlNull{}));
  EXPECT_EQ(config.users[2].user, yaml("[1, !t x]"));
}

// Aliases are resolved before fields are read. *key serves as the key "name", the second cluster
// repeats the anchored entry, and the extra key other holds the same value as the user data.
TEST(ParseKubeconfig, AliasesReadAsTheNodesTheyName) {
  const KubeConfig config = parsed(
      "x: &key name\n"
      "clusters:\n"
      "- &c {*key : a, cluster: {server: s}}\n"
      "- *c\n"
      "users:\n- name: u\n  user: &creds {token: t}\nother: *creds\n");
  ASSERT_EQ(config.clusters.size(), 2u);
  EXPECT_EQ(config.clusters[0].name, "a");
  EXPECT_EQ(config.clusters[1], config.clusters[0]);
  EXPECT_EQ(config.extra.at("other"), config.users[0].user);
}

// What `kubectl config view --flatten` prints: every empty kind as null.
constexpr std::string_view kKubectlEmptyView =
    "apiVersion: v1\n"
    "clusters: null\n"
    "contexts: null\n"
    "current-context: \"\"\n"
    "kind: Config\n"
    "preferences: {}\n"
    "users: null\n";

// kubectl's form of a non-empty view: cluster extensions inside the data, a null contexts list,
// and a quoted numeric token.
constexpr std::string_view kKubectlView =
    "apiVersion: v1\n"
    "clusters:\n"
    "- cluster:\n"
    "    certificate-authority-data: QUJD\n"
    "    extensions:\n"
    "    - extension:\n"
    "        a: 1\n"
    "      name: x\n"
    "    server: https://1.2.3.4:6443\n"
    "  name: a\n"
    "contexts: null\n"
    "current-context: \"\"\n"
    "kind: Config\n"
    "preferences: {}\n"
    "users:\n"
    "- name: u\n"
    "  user:\n"
    "    token: \"123\"\n";

// With read_as_empty, a plain null list reads as an empty list, and the token "123" stays the
// string it was quoted as.
TEST(ParseKubeconfig, KubectlsOwnOutputReadsWithNullListsAsEmpty) {
  const KubeConfig empty = parsed(kKubectlEmptyView, NullLists::read_as_empty);
  EXPECT_EQ(empty.api_version, "v1");
  EXPECT_TRUE(empty.clusters.empty() && empty.contexts.empty() && empty.users.empty());
  const KubeConfig view = parsed(kKubectlView, NullLists::read_as_empty);
  ASSERT_EQ(view.clusters.size(), 1u);
  EXPECT_EQ(view.clusters[0].cluster.server, "https://1.2.3.4:6443");
  EXPECT_TRUE(view.contexts.empty());
  ASSERT_EQ(view.users.size(), 1u);
  EXPECT_EQ(view.users[0].user, yaml("token: '123'"));
  // Only a plain null is an empty list; anything else is refused as before.
  EXPECT_EQ(parsed("clusters: ~\ncontexts: NULL\nusers:\n", NullLists::read_as_empty),
            KubeConfig{});
  for (const std::string_view input : {"clusters: 'null'\n", "clusters: x\n", "clusters: {}\n"}) {
    EXPECT_NE(refusal(input, NullLists::read_as_empty), "<read>") << input;
  }
  // A file of the user's is held to the stricter rule.
  EXPECT_NE(refusal(kKubectlView), "<read>");
}

// Clusters "c0", "c1", ... two lines each after the "clusters:" line; the entries at the
// given indexes lack their server.
std::string many_clusters(std::size_t count, const std::vector<std::size_t>& without_server) {
  std::string text = "clusters:\n";
  for (std::size_t i = 0; i < count; ++i) {
    const bool broken = std::ranges::find(without_server, i) != without_server.end();
    text += "- name: c" + std::to_string(i) + "\n  cluster: " + (broken ? "{}\n" : "{server: s}\n");
  }
  return text;
}

// The refusal reported in a long list is its first one, with the place it was found.
TEST(ParseKubeconfig, ALongListReportsItsFirstRefusal) {
  // All three hundred valid entries are read, in order, the last one named c299.
  const std::string good = many_clusters(300, {});
  const auto read = parse_kubeconfig_yaml(good);
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->clusters.size(), 300u);
  EXPECT_EQ(read->clusters[299].name, "c299");
  // Entry 70 starts on line 2 + 70 * 2; its data on the line after.
  const auto refused = parse_kubeconfig_yaml(many_clusters(300, {70, 71, 250}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "missing key \"server\" at line 143 column 12");
}

}  // namespace
}  // namespace qcli::kubeconfig
