/*
 * Collects query pairs in call order: each typed adder converts its value through the http
 * query-value helpers and appends a pair only when the value is present, each returns the builder
 * so calls chain, and take hands the finished list over.
 */
#pragma once
// Appends query pairs for the parameters that are present, in the order they are added.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/errors/json_value.h"
#include "client/http/query_pair.h"
#include "client/http/query_values.h"
#include "client/models/sort_direction.h"

namespace qcli::client {

class QueryPairsBuilder {
 public:
  QueryPairsBuilder& json(std::string_view name, const std::optional<JsonValue>& value) {
    if (value) add(name, http::json_value_to_query_value(*value));
    return *this;
  }
  QueryPairsBuilder& json_string(std::string_view name, const std::optional<std::string>& value) {
    if (value) add(name, http::json_string_to_query_value(*value));
    return *this;
  }
  QueryPairsBuilder& sort_dir(std::string_view name,
                              const std::optional<models::SortDirection>& value) {
    if (value) add(name, http::sort_direction_to_query_value(*value));
    return *this;
  }
  // The value goes out as it stands; an empty string still adds a pair.
  QueryPairsBuilder& plain(std::string_view name, const std::optional<std::string>& value) {
    if (value) add(name, *value);
    return *this;
  }
  // Decimal digits, so 50 becomes "50".
  QueryPairsBuilder& number(std::string_view name, const std::optional<std::int32_t>& value) {
    if (value) add(name, std::to_string(*value));
    return *this;
  }
  QueryPairsBuilder& pairs(http::QueryPairs more) {
    for (auto& pair : more) pairs_.push_back(std::move(pair));
    return *this;
  }
  // Moves the pairs out, so it belongs at the end of a chain.
  http::QueryPairs take() { return std::move(pairs_); }

 private:
  void add(std::string_view name, std::string value) {
    pairs_.push_back({std::string(name), std::move(value)});
  }
  http::QueryPairs pairs_;
};

}  // namespace qcli::client
