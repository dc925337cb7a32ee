// The pure steps of the kubeconfig update: where the file is, the rewrite of the fetched document,
// the change check and its summary.

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_location.h"
#include "cli/commands/kubernetes/kubeconfig_files/remote_kubeconfig.h"
#include "cli/commands/kubernetes/kubeconfig_files/replaced_entries.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"

namespace qcli::commands {
namespace {

namespace kc = kubeconfig;

// Sets or unsets the two variables for one case and puts the old values back.
class Environment {
 public:
  // Both old values are saved before either variable changes, so the destructor can restore the
  // state from before the case. A null argument unsets the variable rather than setting it to
  // empty, which the table relies on to tell unset from "".
  Environment(const char* kubeconfig, const char* home) {
    save("KUBECONFIG", old_kubeconfig_);
    save("HOME", old_home_);
    set("KUBECONFIG", kubeconfig);
    set("HOME", home);
  }
  // Restores in the same way: a variable that was unset before the case has an empty optional and
  // is unset again, so no case leaks into the next one or into later tests.
  ~Environment() {
    set("KUBECONFIG", old_kubeconfig_ ? old_kubeconfig_->c_str() : nullptr);
    set("HOME", old_home_ ? old_home_->c_str() : nullptr);
  }

 private:
  // Copies the value into a std::string, since the pointer getenv returns may be invalidated by
  // the setenv and unsetenv calls that follow. An unset variable leaves the slot empty.
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* value = std::getenv(name)) slot = value;
  }
  // Null means unset. The overwrite flag 1 makes setenv replace a value already present.
  static void set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // An empty optional records that the variable was unset, not that it was empty.
  std::optional<std::string> old_kubeconfig_, old_home_;
};

// The path is the first colon-separated entry of a set KUBECONFIG, kept even when it is empty, so
// "" and ":/b/two" both give "". Only colons split, so "/a/o;ne" stays whole. With KUBECONFIG
// unset the path is HOME plus "/.kube/config", which is relative when HOME is empty. A KUBECONFIG
// starting with byte 0xff falls back to HOME as if unset, while an unset HOME, or one holding that
// byte, gives the error.
TEST(KubeconfigPath, FirstEntryOfKubeconfigElseHome) {
  struct Case {
    const char* kubeconfig;
    const char* home;
    const char* path;  // null: the HOME error
  };
  const std::vector<Case> cases = {
      {"/a/one:/b/two", "/home/u", "/a/one"},
      {"/a/one", nullptr, "/a/one"},
      {"", "/home/u", ""},
      {":/b/two", "/home/u", ""},
      {"/a/o;ne", "/home/u", "/a/o;ne"},
      {nullptr, "/home/u", "/home/u/.kube/config"},
      {nullptr, "", ".kube/config"},
      {"\xff/bad", "/home/u", "/home/u/.kube/config"},
      {nullptr, nullptr, nullptr},
      {nullptr, "\xff", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kubeconfig ? c.kubeconfig : "(unset)") + " / " +
                 (c.home ? c.home : "(unset)"));
    // Declared inside the loop, so each case's variables are restored before the next case sets
    // its own.
    const Environment environment(c.kubeconfig, c.home);
    const auto path = kubeconfig_path();
    // A null expected path stands for the error case, which is checked by its message.
    if (c.path) {
      ASSERT_TRUE(path.has_value());
      EXPECT_EQ(path->string(), c.path);
    } else {
      ASSERT_FALSE(path.has_value());
      EXPECT_EQ(path.error().message(), "HOME environment variable not set");
    }
  }
}

TEST(RewriteServer, KeepsSchemePortAndPathAroundTheKubeHost) {
  struct Case {
    const char* server;
    const char* rewritten;
  };
  const std::vector<Case> cases = {
      {"https://10.0.0.5:6443", "https://k.example:6443"},
      {"https://10.0.0.5:6443/base/path", "https://k.example:6443/base/path"},
      {"https://old.example/path", "https://k.example"},
      {"https://old.example", "https://k.example"},
      {"http://a:1://b:2", "http://k.example:1://b:2"},
      {"10.0.0.5:6443", "10.0.0.5:6443"},
      {"", ""},
      {"://x:9", "://k.example:9"},
      {"https://[fd00::5]:6443", "https://k.example:6443"},
      {"https://[fd00::5]", "https://k.example"},
      {"https://[fd00::5", "https://k.example"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rewrite_server(c.server, "k.example"), c.rewritten) << c.server;
  }
}

// Parses a test document. A parse failure is recorded as a non-fatal failure with the parser's
// message, and an empty KubeConfig is returned, so the calling test still runs its own checks.
kc::KubeConfig document(std::string_view text) {
  auto config = kc::parse_kubeconfig_yaml(text);
  EXPECT_TRUE(config.has_value()) << (config ? "" : config.error().message);
  return config ? std::move(*config) : kc::KubeConfig{};
}

// A fetched document with two clusters and with keys the model keeps only as extra data
// (proxy-url, extension, preferences), so the rewrite can be checked to carry them over unchanged.
constexpr std::string_view kFetched = R"(apiVersion: v1
kind: Config
clusters:
- name: kubernetes
  cluster: {server: "https://10.0.0.5:6443", certificate-authority-data: Q0E=, proxy-url: "http://p"}
- name: second
  cluster: {server: "https://10.0.0.6:7443"}
contexts:
- name: admin@kubernetes
  context: {cluster: kubernetes, user: admin, namespace: tools, extension: 1}
users:
- name: admin
  user: {token: secret}
current-context: admin@kubernetes
preferences: {colors: true}
)";

// Every cluster, the context's name, cluster and user, the user, and current-context all take the
// name "quarn:" plus the given cluster name. This includes the second cluster, so both clusters
// end with the same name. Servers get the new host but keep their ports. Expected values come from
// a separate parse of the same text, because the rewritten document is built from its own parse.
TEST(RewriteRemoteKubeconfig, NamesEveryEntryAfterTheClusterAndKeepsTheRest) {
  const auto original = document(kFetched);
  const auto rewritten = rewrite_remote_kubeconfig(document(kFetched), "train", "k.example");
  ASSERT_EQ(rewritten.clusters.size(), 2u);
  for (const auto& cluster : rewritten.clusters) EXPECT_EQ(cluster.name, "quarn:train");
  EXPECT_EQ(rewritten.clusters[0].cluster.server, "https://k.example:6443");
  EXPECT_EQ(rewritten.clusters[1].cluster.server, "https://k.example:7443");
  EXPECT_EQ(rewritten.clusters[0].cluster.certificate_authority_data, "Q0E=");
  EXPECT_EQ(rewritten.clusters[0].cluster.extra, original.clusters[0].cluster.extra);
  const auto& context = rewritten.contexts.at(0);
  EXPECT_EQ(std::vector<std::string>({context.name, context.context.cluster, context.context.user}),
            std::vector<std::string>(3, "quarn:train"));
  EXPECT_EQ(context.context.namespace_name, "tools");
  EXPECT_EQ(context.context.extra, original.contexts[0].context.extra);
  EXPECT_EQ(rewritten.users.at(0).name, "quarn:train");
  EXPECT_EQ(rewritten.users[0].user, original.users[0].user);
  EXPECT_EQ(rewritten.current_context, "quarn:train");
  EXPECT_EQ(rewritten.extra, original.extra);
  EXPECT_EQ(rewritten.api_version, "v1");
}

// A local file as an earlier update would leave it: one cluster, one context and one user, all
// under "quarn:train".
const std::string kEntries = R"(clusters:
- name: quarn:train
  cluster: {server: "https://k:6443", certificate-authority-data: Q0E=}
contexts:
- name: quarn:train
  context: {cluster: quarn:train, user: quarn:train}
users:
- name: quarn:train
  user: {token: secret}
)";

// Replaces the first occurrence only. The from text must occur in text, or std::string::replace
// throws std::out_of_range for the npos position.
std::string replace(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// A summary is returned only when a local file exists, both documents hold a cluster of the name,
// and some entry of the name differs. Key order inside a mapping is no difference. Each summary
// shows both servers and the users line. The context line appears in every case except the one
// with no context on either side, even when the context itself is unchanged, as in "server moved".
TEST(FindReplacedEntries, ReportsAChangeOnlyWhenBothSidesHoldTheCluster) {
  const std::string other = "clusters:\n- name: other\n  cluster: {server: \"https://o\"}\n";
  // Cut just before "users:", so this local document keeps the cluster and context but has no
  // user.
  const std::string no_user = kEntries.substr(0, kEntries.find("users:"));
  struct Case {
    const char* what;
    std::optional<std::string> local;
    std::string fetched;
    std::optional<std::string> summary;  // null: no change reported
  };
  // The old server always comes from the local kEntries; only the new one varies by case.
  const std::string servers = "  Old cluster server: https://k:6443\n  New cluster server: ";
  const std::vector<Case> cases = {
      {"no local file", std::nullopt, kEntries, std::nullopt},
      {"first addition", other, kEntries, std::nullopt},
      {"identical", kEntries, kEntries, std::nullopt},
      {"mapping order differs",
       replace(kEntries, "{server: \"https://k:6443\", certificate-authority-data: Q0E=}",
               "{certificate-authority-data: Q0E=, server: \"https://k:6443\"}"),
       kEntries, std::nullopt},
      {"nothing fetched", kEntries, other, std::nullopt},
      {"server moved", kEntries, replace(kEntries, "k:6443", "k:7443"),
       servers + "https://k:7443\n  Context entries will be updated\n"
                 "  User credentials will be updated\n"},
      {"token changed", kEntries, replace(kEntries, "secret", "other"),
       servers + "https://k:6443\n  Context entries will be updated\n"
                 "  User credentials will be updated\n"},
      {"local user missing", no_user, kEntries,
       servers + "https://k:6443\n  Context entries will be updated\n"
                 "  User credentials will be updated\n"},
      {"namespace added", kEntries,
       replace(kEntries, "user: quarn:train}", "user: quarn:train, namespace: n}"),
       servers + "https://k:6443\n  Context entries will be updated\n"
                 "  User credentials will be updated\n"},
      {"no contexts on either side, users differ",
       kEntries.substr(0, kEntries.find("contexts:")) + "users:\n- name: quarn:train\n  user: {}\n",
       kEntries.substr(0, kEntries.find("contexts:")),
       servers + "https://k:6443\n  User credentials will be updated\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty optional stands for a missing local file.
    std::optional<kc::KubeConfig> local;
    if (c.local) local = document(*c.local);
    const auto replaced = find_replaced_entries(local, document(c.fetched), "quarn:train");
    ASSERT_EQ(replaced.has_value(), c.summary.has_value());
    if (replaced) {
      // The summary is built from the two halves of the returned pair.
      EXPECT_EQ(replacement_summary(replaced->first, replaced->second), *c.summary);
    }
  }
}

// A second cluster under the same name with another server is added just before "contexts:". In
// neither direction is a change reported, so only the first cluster of the name is compared.
TEST(FindReplacedEntries, ComparesOnlyTheFirstEntryOfTheName) {
  const auto with_second = replace(
      kEntries,
      "contexts:", "- name: quarn:train\n  cluster: {server: \"https://elsewhere\"}\ncontexts:");
  EXPECT_FALSE(find_replaced_entries(document(kEntries), document(with_second), "quarn:train"));
  EXPECT_FALSE(find_replaced_entries(document(with_second), document(kEntries), "quarn:train"));
}

}  // namespace
}  // namespace qcli::commands
