#pragma once
// Which of the platform's SSH keys is the user's own: the first of the local public key files
// (~/.ssh/id_ed25519.pub, id_rsa.pub, id_ecdsa.pub, id_dsa.pub, in that order) that equals one.

#include <optional>
#include <span>

#include "client/models/ssh_key_model.h"

namespace qcli::lookup {

// The first key of `keys` whose normalised public key equals the first local key file that
// matches any; absent when HOME is unset or not UTF-8, or nothing matches. Missing, unreadable
// and non-UTF-8 files are skipped.
std::optional<client::models::NewSshKeyModel> match_local_ssh_key(
    std::span<const client::models::NewSshKeyModel> keys);

}  // namespace qcli::lookup
