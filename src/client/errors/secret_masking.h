#pragma once
// Credentials that no message or trace may show: each of their texts is replaced by a fixed mask
// wherever it occurs.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::client {

inline constexpr std::string_view kSecretMask = "[redacted]";

// A shorter text (a typo, a placeholder such as "k") is no secret worth hiding and cannot be told
// apart from ordinary text: masking it would cut words out of every message.
inline constexpr std::size_t kShortestMaskedSecret = 8;

// Replaces every occurrence of each of `secrets` in `text`, from byte `from` on; secrets shorter
// than kShortestMaskedSecret are left alone. Linear in the text's length for each secret, however
// often it occurs.
void mask_secrets(std::string& text, std::span<const std::string> secrets, std::size_t from = 0);

// The texts under which `secret` can appear in a diagnostic rendering: as it is, inside a quoted
// text, and inside a quoted text as a JSON string of a service's body (each escaped form only
// when escaping changes it), longest first. None for a secret shorter than kShortestMaskedSecret,
// so that its escaped forms are not masked where its text is not.
std::vector<std::string> secret_forms(std::string_view secret);

}  // namespace qcli::client
