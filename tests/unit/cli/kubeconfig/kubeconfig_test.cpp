/*
 * Checks the equality and clone helpers for cluster, context and user entries. Each entry is
 * written as one YAML flow mapping, wrapped into a one-entry list and read by the parser through
 * the shared parsed helper. The comparisons therefore see entries exactly as read from a file. The
 * pair tables give two spellings and whether the helpers should call them equal.
 */
#include "cli/kubeconfig/kubeconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// Wraps the entry in a "clusters" list and returns the first cluster read, or a default entry when
// the list came out empty. The context and user helpers below work the same way.
ClusterEntry cluster(std::string_view entry) {
  const KubeConfig config = parsed("clusters:\n- " + std::string(entry) + "\n");
  return config.clusters.empty() ? ClusterEntry{} : config.clusters[0];
}

ContextEntry context(std::string_view entry) {
  const KubeConfig config = parsed("contexts:\n- " + std::string(entry) + "\n");
  return config.contexts.empty() ? ContextEntry{} : config.contexts[0];
}

UserEntry user(std::string_view entry) {
  const KubeConfig config = parsed("users:\n- " + std::string(entry) + "\n");
  return config.users.empty() ? UserEntry{} : config.users[0];
}

struct PairCase {
  std::string_view left;
  std::string_view right;
  bool equal;
};

// Mapping key order makes no difference. An extensions key on the entry is dropped, but one inside
// the cluster data is kept and compared deeply, regardless of key order. Names compare exactly, so
// case and a trailing space count. A null certificate-authority-data equals an absent one, while
// an empty string does not.
TEST(KubeconfigEquality, ClusterEntries) {
  const PairCase cases[] = {
      {"{name: a, cluster: {server: s}}", "{cluster: {server: s}, name: a}", true},
      // Keys of the entry itself are dropped on reading; those of its data are kept.
      {"{name: a, cluster: {server: s}, extensions: [1]}", "{name: a, cluster: {server: s}}", true},
      {"{name: a, cluster: {server: s, extensions: [1]}}", "{name: a, cluster: {server: s}}",
       false},
      {"{name: a, cluster: {server: s, x: [1]}}", "{name: a, cluster: {server: s, x: [2]}}", false},
      {"{name: a, cluster: {server: s, x: {p: 1, q: 2}}}",
       "{name: a, cluster: {server: s, x: {q: 2, p: 1}}}", true},
      {"{name: a, cluster: {server: s}}", "{name: A, cluster: {server: s}}", false},
      {"{name: a, cluster: {server: s}}", "{name: 'a ', cluster: {server: s}}", false},
      {"{name: a, cluster: {server: s}}", "{name: a, cluster: {server: t}}", false},
      {"{name: a, cluster: {server: s}}",
       "{name: a, cluster: {server: s, certificate-authority-data: ~}}", true},
      {"{name: a, cluster: {server: s}}",
       "{name: a, cluster: {server: s, certificate-authority-data: ''}}", false},
      {"{name: a, cluster: {server: s, certificate-authority-data: x}}",
       "{name: a, cluster: {server: s, certificate-authority-data: y}}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cluster_entry_equal(cluster(c.left), cluster(c.right)), c.equal)
        << c.left << " vs " << c.right;
  }
}

// An empty namespace differs from an absent one, and an unknown key in the context data counts as
// a difference.
TEST(KubeconfigEquality, ContextEntries) {
  const PairCase cases[] = {
      {"{name: c, context: {cluster: a, user: u}}", "{name: c, context: {user: u, cluster: a}}",
       true},
      {"{name: c, context: {cluster: a, user: u}}", "{name: d, context: {cluster: a, user: u}}",
       false},
      {"{name: c, context: {cluster: a, user: u}}", "{name: c, context: {cluster: a, user: v}}",
       false},
      {"{name: c, context: {cluster: a, user: u}}", "{name: c, context: {cluster: b, user: u}}",
       false},
      {"{name: c, context: {cluster: a, user: u}}",
       "{name: c, context: {cluster: a, user: u, namespace: ''}}", false},
      {"{name: c, context: {cluster: a, user: u, namespace: n}}",
       "{name: c, context: {cluster: a, user: u, namespace: m}}", false},
      {"{name: c, context: {cluster: a, user: u, x: 1}}",
       "{name: c, context: {cluster: a, user: u}}", false},
  };
  for (const auto& c : cases) {
    const ContextEntry left = context(c.left);
    const ContextEntry right = context(c.right);
    EXPECT_EQ(context_entry_equal(left, right), c.equal) << c.left << " vs " << c.right;
    // The name lies outside the context data, so the data comparison must agree with the entry
    // comparison only when the names match.
    if (left.name == right.name) {
      EXPECT_EQ(context_data_equal(left.context, right.context), c.equal) << c.left;
    }
  }
}

// User data is compared as a YAML value. Mapping order is ignored, and NaN equals NaN in either
// spelling. An integer differs from the same digits quoted. The two spellings of the secret tag
// are equal, but a tagged value differs from an untagged one. Null equals ~.
TEST(KubeconfigEquality, UserEntries) {
  const PairCase cases[] = {
      {"{name: u, user: {b: 1, a: 2}}", "{name: u, user: {a: 2, b: 1}}", true},
      {"{name: u, user: {x: .nan}}", "{name: u, user: {x: .NaN}}", true},
      {"{name: u, user: {x: 1}}", "{name: u, user: {x: '1'}}", false},
      {"{name: u, user: {x: !secret a}}", "{name: u, user: {x: !<secret> a}}", true},
      {"{name: u, user: {x: !secret a}}", "{name: u, user: {x: a}}", false},
      {"{name: u, user: null}", "{name: u, user: ~}", true},
      {"{name: u, user: null}", "{name: v, user: null}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(user_entry_equal(user(c.left), user(c.right)), c.equal)
        << c.left << " vs " << c.right;
  }
}

// After each clone the copy must equal the original. A change to the copy must then make them
// differ while the original stays as freshly parsed, which shows the copy shares no nested data.
TEST(KubeconfigEquality, ClonesAreDeepAndEqual) {
  const ClusterEntry cluster_original = cluster("{name: a, cluster: {server: s, x: {k: [1]}}}");
  ClusterEntry cluster_copy = clone_cluster_entry(cluster_original);
  EXPECT_TRUE(cluster_entry_equal(cluster_copy, cluster_original));
  cluster_copy.cluster.extra.at("x") = YamlValue(std::string("changed"));
  EXPECT_FALSE(cluster_entry_equal(cluster_copy, cluster_original));
  EXPECT_EQ(cluster_original, cluster("{name: a, cluster: {server: s, x: {k: [1]}}}"));

  const ContextEntry context_original = context("{name: c, context: {cluster: a, user: u}}");
  ContextEntry context_copy = clone_context_entry(context_original);
  EXPECT_TRUE(context_entry_equal(context_copy, context_original));
  context_copy.context.namespace_name = "n";
  EXPECT_FALSE(context_entry_equal(context_copy, context_original));

  const UserEntry user_original = user("{name: u, user: !t {token: x}}");
  const UserEntry user_copy = clone_user_entry(user_original);
  EXPECT_TRUE(user_entry_equal(user_copy, user_original));
  // The tagged user value is copied too: the inner values of copy and original live at different
  // addresses.
  EXPECT_NE(&user_copy.user.get<YamlTagged>()->value(),
            &user_original.user.get<YamlTagged>()->value());
}

}  // namespace
}  // namespace qcli::kubeconfig
