#pragma once
// The request URL: the base URL immediately followed by the path (no slash added or removed), then
// the query pairs in order, each name and value form-encoded.

#include <string>
#include <string_view>

#include "client/http/query_pair.h"

namespace qcli::client::http {

std::string build_request_url(std::string_view base_url, std::string_view path,
                              const QueryPairs& pairs);

}  // namespace qcli::client::http
