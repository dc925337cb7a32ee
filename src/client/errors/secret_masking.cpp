/*
 * Masks credentials in rendered text. secret_forms gives each spelling a secret can take in
 * diagnostic output, and mask_secrets replaces every occurrence of each form in turn.
 */
#include "client/errors/secret_masking.h"

#include <algorithm>

#include "base/quoted.h"
#include "client/json/json_writer.h"

namespace qcli::client {
namespace {

// Builds one copy, scanning left to right and swapping each non-overlapping occurrence for the
// mask; when there is no occurrence, the text is left untouched.
void mask_one(std::string& text, std::string_view secret, std::size_t from) {
  std::size_t at = text.find(secret, from);
  if (secret.empty() || at == std::string::npos) return;
  std::string masked(std::string_view(text).substr(0, at));
  while (at != std::string::npos) {
    masked.append(kSecretMask);
    from = at + secret.size();
    at = text.find(secret, from);
    // Once no further occurrence exists, `at` is npos and substr keeps the rest of the text.
    masked.append(std::string_view(text).substr(from, at - from));
  }
  text = std::move(masked);
}

// `text` as it shows inside a quoted diagnostic text.
std::string quoted_inside(std::string_view text) {
  std::string quoted = base::quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

void mask_secrets(std::string& text, std::span<const std::string> secrets, std::size_t from) {
  for (const auto& secret : secrets) mask_one(text, secret, from);
}

std::vector<std::string> secret_forms(std::string_view secret) {
  std::string in_json;
  json::append_json_string(in_json, secret);
  std::string_view json_inside = std::string_view(in_json).substr(1, in_json.size() - 2);
  std::vector<std::string> forms{std::string(secret), quoted_inside(secret),
                                 quoted_inside(json_inside)};
  // Longest first, so that no form is masked only in part by a shorter one.
  std::ranges::sort(forms, [](const std::string& a, const std::string& b) {
    // Ties on length fall back to byte order, so equal forms sit side by side for unique to drop.
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

}  // namespace qcli::client
