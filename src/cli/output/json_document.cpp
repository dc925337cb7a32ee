/*
 * Turns optional texts into JSON values and writes a JSON document as indented text ending in one
 * line feed.
 */
#include "cli/output/json_document.h"

namespace qcli::output {

nlohmann::json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

std::string pretty_json(const nlohmann::json& document) {
  auto text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

}  // namespace qcli::output
