#pragma once
// One request as the HTTP client sends it: method, complete URL, headers and optional body.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qcli::client::http {

enum class Method : std::uint8_t { Get, Post, Delete };

struct HttpHeader {
  std::string name;
  std::string value;
  bool sensitive = false;  // kept out of every trace and message
};

struct HttpRequest {
  Method method = Method::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
  // Credential texts (the bearer token) masked wherever they show up in the trace, response
  // headers echoing them included.
  std::vector<std::string> secrets;
};

}  // namespace qcli::client::http
