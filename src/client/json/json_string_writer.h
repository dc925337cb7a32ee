#pragma once
// JSON strings as the service receives them: quote, backslash and control bytes escaped, every
// other byte (the solidus, DEL and non-ASCII text included) written unchanged.

#include <string>
#include <string_view>

namespace qcli::client::json {

void append_json_string(std::string& out, std::string_view text);

}  // namespace qcli::client::json
