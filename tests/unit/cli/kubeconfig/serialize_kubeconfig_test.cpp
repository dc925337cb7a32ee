/*
 * Tests the text that serialize_kube_config writes. The six named keys come first in a fixed order
 * even when empty, other root keys follow sorted by bytes, record fields take a set order, and
 * texts that would read as other values are quoted. serialized shows an error in angle brackets so
 * that every result compares as a string. Round trips through parsed check that the written text
 * reads back as the same configuration.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

std::string serialized(const KubeConfig& config) {
  auto text = serialize_kube_config(config);
  return text ? *text : "<" + text.error().message + ">";
}

TEST(SerializeKubeconfig, TheEmptyConfigurationHasTheSixNamedKeys) {
  // Even an empty configuration writes every named key: empty texts as '' and empty lists as [].
  EXPECT_EQ(serialized(KubeConfig{}),
            "apiVersion: ''\n"
            "kind: ''\n"
            "clusters: []\n"
            "contexts: []\n"
            "users: []\n"
            "current-context: ''\n");
}

// Keys out of order, unknown keys at the root and inside records, an anchor with its alias, a
// block text, and numbers written as plain scalars.
constexpr std::string_view kDocument = R"(kind: Config
apiVersion: v1
zeta: last
preferences: {}
clusters:
- name: quarn:alpha
  extensions: [dropped]
  cluster:
    extensions:
    - name: x
      extension: {a: 1}
    server: https://10.0.0.1:6443
    certificate-authority-data: LS0tQ0VSVA==
    insecure-skip-tls-verify: false
- name: bare
  cluster: {server: "6443"}
contexts:
- context:
    user: quarn:alpha
    namespace: 123
    cluster: quarn:alpha
    b: 2
    a: 1
  name: quarn:alpha
- name: no-namespace
  context: {cluster: bare, user: bare, namespace: ~}
users:
- name: quarn:alpha
  user:
    token: "6443"
    client-key-data: |
      line1
      line2
- name: nobody
  user: null
current-context: quarn:alpha
a-extra: &shared {k: v}
b-extra: *shared
)";

// Against kDocument: the item-level extensions key is gone, record keys take their fixed order
// with sorted extras after them, the alias is written as a full copy, the ~ namespace is left out,
// and texts that look like numbers are quoted.
constexpr std::string_view kWritten = R"(apiVersion: v1
kind: Config
clusters:
- name: quarn:alpha
  cluster:
    server: https://10.0.0.1:6443
    certificate-authority-data: LS0tQ0VSVA==
    extensions:
    - name: x
      extension:
        a: 1
    insecure-skip-tls-verify: false
- name: bare
  cluster:
    server: '6443'
contexts:
- name: quarn:alpha
  context:
    cluster: quarn:alpha
    user: quarn:alpha
    namespace: '123'
    a: 1
    b: 2
- name: no-namespace
  context:
    cluster: bare
    user: bare
users:
- name: quarn:alpha
  user:
    token: '6443'
    client-key-data: |
      line1
      line2
- name: nobody
  user: null
current-context: quarn:alpha
a-extra:
  k: v
b-extra:
  k: v
preferences: {}
zeta: last
)";

TEST(SerializeKubeconfig, NamedKeysInTableOrderThenOtherKeysInKeyOrder) {
  EXPECT_EQ(serialized(parsed(kDocument)), kWritten);
}

TEST(SerializeKubeconfig, WhatIsWrittenReadsBackTheSame) {
  const KubeConfig config = parsed(kDocument);
  // Writing what was read back gives the same text again, so the output is stable after one pass.
  const KubeConfig again = parsed(serialized(config));
  EXPECT_EQ(again, config);
  EXPECT_EQ(serialized(again), kWritten);
}

TEST(SerializeKubeconfig, ExtraKeysOrderByBytesNotByDocument) {
  // Byte order puts B before _ before the lower-case keys, and the non-ASCII key last because its
  // lead byte 0xC3 is above every ASCII byte.
  EXPECT_EQ(serialized(parsed("b: 1\na: 2\nB: 3\n\xc3\xa9: 4\n_: 5\n")),
            "apiVersion: ''\nkind: ''\nclusters: []\ncontexts: []\nusers: []\n"
            "current-context: ''\nB: 3\n_: 5\na: 2\nb: 1\n\xc3\xa9: 4\n");
}

TEST(SerializeKubeconfig, TextsThatWouldReadAsOtherValuesAreQuoted) {
  // The reader takes 1.0, null and the quoted values as texts, so the writer must quote them to
  // keep a reader from taking them as a number, a null or a boolean.
  const KubeConfig config = parsed(
      "apiVersion: 1.0\nkind: null\ncurrent-context: 'yes'\n"
      "clusters:\n- name: 'true'\n  cluster: {server: '', certificate-authority-data: \"~\"}\n");
  EXPECT_EQ(serialized(config),
            "apiVersion: '1.0'\nkind: 'null'\nclusters:\n- name: 'true'\n  cluster:\n"
            "    server: ''\n    certificate-authority-data: '~'\ncontexts: []\nusers: []\n"
            "current-context: 'yes'\n");
  EXPECT_EQ(parsed(serialized(config)), config);
}

TEST(SerializeKubeconfig, AWriterFailureIsAnError) {
  KubeConfig config;
  // 0xFF never occurs in valid UTF-8, so the writer refuses the text.
  config.current_context = "bad \xff byte";
  EXPECT_EQ(serialized(config), "<a text or tag that is not UTF-8>");
}

}  // namespace
}  // namespace qcli::kubeconfig
