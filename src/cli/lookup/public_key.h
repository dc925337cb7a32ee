#pragma once
// The comparable form of an OpenSSH public key: its type word and key data, the comment dropped.

#include <string>
#include <string_view>

namespace qcli::lookup {

// The first two white-space separated fields joined by one space; with fewer fields, the text
// without its leading and trailing white space (Unicode White_Space).
std::string normalize_public_key(std::string_view public_key);

}  // namespace qcli::lookup
