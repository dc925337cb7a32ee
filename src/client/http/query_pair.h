#pragma once
// One name=value pair of a request's query, before form encoding.

#include <string>
#include <vector>

namespace qcli::client::http {

struct QueryPair {
  std::string name;
  std::string value;
  bool operator==(const QueryPair&) const = default;
};

using QueryPairs = std::vector<QueryPair>;

}  // namespace qcli::client::http
