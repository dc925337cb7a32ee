#pragma once
// The --json documents: nlohmann::json values written in the pretty form.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qcli::output {

// The value, or null when absent: --json objects carry every member.
nlohmann::json text_or_null(const std::optional<std::string>& text);

// Two-space indentation, object keys in ascending byte order, a line feed at the end. Never
// throws: a text that is not valid UTF-8 has its bad bytes written as U+FFFD.
std::string pretty_json(const nlohmann::json& document);

}  // namespace qcli::output
