#include "client/http/request_url.h"

#include "client/http/form_encoding.h"

namespace qcli::client::http {

std::string build_request_url(std::string_view base_url, std::string_view path,
                              const QueryPairs& pairs) {
  std::string url;
  url.reserve(base_url.size() + path.size() + 16 * pairs.size());
  url.append(base_url).append(path);
  if (pairs.empty()) return url;
  // A base URL that already carries a query keeps it; the pairs follow it.
  if (url.find('?') == std::string::npos) {
    url += '?';
  } else if (url.back() != '?' && url.back() != '&') {
    url += '&';
  }
  bool first = true;
  for (const auto& pair : pairs) {
    if (!first) url += '&';
    first = false;
    append_form_encoded(url, pair.name);
    url += '=';
    append_form_encoded(url, pair.value);
  }
  return url;
}

}  // namespace qcli::client::http
