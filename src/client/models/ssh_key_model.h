#pragma once
// An SSH public key registered with the service (GET /v2/ssh-keys).

#include <string>

namespace qcli::client::models {

struct NewSshKeyModel {
  std::string fid;
  std::string name;
  std::string project;
  std::string public_key;  // OpenSSH one-line form
  std::string created_at;
  bool required = false;  // bid creation always adds such a key
  bool operator==(const NewSshKeyModel&) const = default;
};

}  // namespace qcli::client::models
