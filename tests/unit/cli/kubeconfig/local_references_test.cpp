#include "cli/kubeconfig/local_references.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// "kind 'entry' key", or "none".
std::string reference_in(std::string_view document) {
  const auto found = first_local_reference(parsed(document));
  if (!found) return "none";
  return std::string(found->kind) + " '" + found->entry + "' " + std::string(found->key);
}

TEST(LocalReferences, FoundWhereverKubectlWouldReadThem) {
  struct Case {
    std::string_view document;
    std::string_view found;
  };
  const Case cases[] = {
      // What kubeadm and k3s write: inline data only.
      {"clusters: [{name: c, cluster: {server: s, certificate-authority-data: QQ==}}]\n"
       "users: [{name: u, user: {client-certificate-data: QQ==, client-key-data: QQ==, "
       "token: t}}]\n",
       "none"},
      {"clusters: [{name: c, cluster: {server: s, certificate-authority: ca.crt}}]\n",
       "cluster 'c' certificate-authority"},
      {"users: [{name: u, user: {client-certificate: /etc/c}}]\n", "user 'u' client-certificate"},
      {"users: [{name: u, user: {client-key: /home/u/.ssh/id_ed25519}}]\n", "user 'u' client-key"},
      {"users: [{name: u, user: {tokenFile: /t}}]\n", "user 'u' tokenFile"},
      {"users: [{name: u, user: {exec: {command: touch}}}]\n", "user 'u' exec"},
      {"users: [{name: u, user: {auth-provider: {name: oidc}}}]\n", "user 'u' auth-provider"},
      // Entries in list order, clusters first.
      {"users: [{name: a, user: {token: t}}, {name: b, user: {exec: {}}}]\n"
       "clusters: [{name: c, cluster: {server: s, certificate-authority: ca.crt}}]\n",
       "cluster 'c' certificate-authority"},
      // Keys kubectl reads through a tag, a !!binary key decoded, a merge key, a tagged value.
      {"users: [{name: u, user: {!x exec: {}}}]\n", "user 'u' exec"},
      {"users: [{name: u, user: {!!binary ZXhlYw==: {}}}]\n", "user 'u' exec"},
      {"users: [{name: u, user: {!!binary \"Y2xpZW50\\nLWtleQ==\": /k}}]\n", "user 'u' client-key"},
      {"users: [{name: u, user: {!!merge <<: {exec: {}}}}]\n", "user 'u' exec"},
      {"users: [{name: u, user: {!!merge <<: [{token: t}, !x {<<: {tokenFile: /t}}]}}]\n",
       "user 'u' tokenFile"},
      {"users: [{name: u, user: !x {exec: {}}}]\n", "user 'u' exec"},
      {"clusters: [{name: c, cluster: {server: s, !x certificate-authority: ca.crt}}]\n",
       "cluster 'c' certificate-authority"},
      {"clusters: [{name: c, cluster: {server: s, <<: {certificate-authority: ca.crt}}}]\n",
       "cluster 'c' certificate-authority"},
      // The same names elsewhere are no reference: deeper down, in another case, not base64, or
      // a cluster's key in a user.
      {"users: [{name: u, user: {token: t, extensions: {exec: x}}}]\n", "none"},
      {"users: [{name: u, user: {Exec: x, client_key: y}}]\n", "none"},
      {"users: [{name: u, user: {!!binary ex*c: x}}]\n", "none"},
      {"users: [{name: u, user: {certificate-authority: ca.crt}}]\n", "none"},
      {"clusters: [{name: c, cluster: {server: s, exec: x}}]\n", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(reference_in(c.document), c.found) << c.document;
}

}  // namespace
}  // namespace qcli::kubeconfig
