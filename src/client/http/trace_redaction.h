#pragma once
// Redaction of libcurl's verbose trace: credentials must never reach a trace sink.

#include <string>
#include <string_view>
#include <vector>

namespace qcli::client::http {

// `text` with the value of every Authorization or Proxy-Authorization header line replaced, and
// every occurrence of a `secrets` text (sensitive header values) masked as well.
std::string redact_trace(std::string_view text, const std::vector<std::string>& secrets);

}  // namespace qcli::client::http
