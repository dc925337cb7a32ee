// The comparable form of a public key.

#include <gtest/gtest.h>

#include "cli/lookup/public_key.h"

namespace qcli::lookup {
namespace {

TEST(NormalizePublicKey, KeepsTypeAndDataDropsTheRest) {
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"ssh-ed25519 AAAAkey user@host", "ssh-ed25519 AAAAkey"},
      {"ssh-ed25519 AAAAkey", "ssh-ed25519 AAAAkey"},
      {"  ssh-rsa\t\tAAAAkey  two words\n", "ssh-rsa AAAAkey"},
      {"ssh-rsa\u00a0AAAAkey", "ssh-rsa AAAAkey"},       // no-break space is white space
      {"ssh-rsa\u3000AAAAkey c", "ssh-rsa AAAAkey"},     // so is the ideographic space
      {"ssh-rsa\u200bAAAAkey", "ssh-rsa\u200bAAAAkey"},  // zero width space is not
      {"  single\n", "single"},
      {"\u2028single\u2029", "single"},
      {"", ""},
      {" \t\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_public_key(c.text), c.normalised) << c.text;
}

}  // namespace
}  // namespace qcli::lookup
